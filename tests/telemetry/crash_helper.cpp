// Installs the fatal-signal handler and then dies the way the first argument
// says, so that a test can look at what the handler left behind.
//   telemetry_crash_helper <reports folder> segv|abort|throw|wait [text]

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>

#ifdef __linux__
#include <sys/prctl.h>
#endif

#include "telemetry/FatalSignalHandler.h"

namespace {

volatile std::uintptr_t g_nowhere = 0;

[[noreturn]] void throwUncaught(const char *text)
{
    throw std::runtime_error(text);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 3)
        return 2;
#ifdef __linux__
    // No core dumps from these deliberate crashes.
    prctl(PR_SET_DUMPABLE, 0);
#endif
    if (!tevra::installFatalSignalHandler(QString::fromLocal8Bit(argv[1]), QStringLiteral("1.2.3"), QStringLiteral("45")))
        return 3;

    const QByteArray mode(argv[2]);
    if (mode == "segv") {
        *reinterpret_cast<volatile int *>(g_nowhere) = 1;
    } else if (mode == "abort") {
        std::abort();
    } else if (mode == "throw") {
        throwUncaught(argc > 3 ? argv[3] : "uncaught");
    } else if (mode == "wait") {
        std::puts("ready");
        std::fflush(stdout);
        while (std::getchar() != EOF) {
        }
        return 0;
    }
    return 4;
}
