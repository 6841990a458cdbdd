#include "telemetry/FatalSignalHandler.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QtGlobal>

#ifdef Q_OS_UNIX
#include <cxxabi.h>
#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <typeinfo>
#endif

#include "telemetry/RawCrashReport.h"
#include "telemetry/TelemetryLog.h"

namespace tevra {

#ifdef Q_OS_UNIX
namespace {

// Everything the handlers touch is prepared before any of them can run:
// inside a signal handler there is no allocation, no Qt and no stdio.
constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};
constexpr int kMaxFrames = 128;
constexpr std::size_t kAltStackSize = 64 * 1024;

int g_reportFd = -1;
char g_header[512];
std::size_t g_headerLength = 0;
volatile sig_atomic_t g_headerWritten = 0;
volatile sig_atomic_t g_handling = 0;
alignas(16) char g_altStack[kAltStackSize];

void writeAll(const char *data, std::size_t length)
{
    while (length > 0) {
        const ssize_t written = ::write(g_reportFd, data, length);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return;
        data += written;
        length -= std::size_t(written);
    }
}

void writeText(const char *text)
{
    writeAll(text, std::strlen(text));
}

// snprintf is not async-signal-safe.
void writeNumber(unsigned long long value, unsigned base)
{
    char digits[32];
    std::size_t count = 0;
    do {
        digits[sizeof digits - 1 - count++] = "0123456789abcdef"[value % base];
        value /= base;
    } while (value > 0 && count < sizeof digits);
    writeAll(digits + sizeof digits - count, count);
}

void writeHeaderOnce()
{
    if (g_headerWritten)
        return;
    g_headerWritten = 1;
    writeAll(g_header, g_headerLength);
}

void dieBy(int signal)
{
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, nullptr);
    raise(signal);
}

void onFatalSignal(int signal, siginfo_t *info, void *)
{
    if (g_handling) {
        // A fault inside the handler: give up on the report, keep the exit status.
        dieBy(signal);
        return;
    }
    g_handling = 1;
    writeHeaderOnce();
    writeText("signal: ");
    writeNumber(unsigned(signal), 10);
    writeText("\ncode: ");
    // Negative for signals sent by a process (SI_USER, SI_TKILL).
    const int code = info ? info->si_code : 0;
    if (code < 0)
        writeText("-");
    writeNumber(static_cast<unsigned long long>(code < 0 ? -static_cast<long long>(code) : code), 10);
    writeText("\naddress: 0x");
    writeNumber(info ? reinterpret_cast<std::uintptr_t>(info->si_addr) : 0, 16);
    struct timespec now {};
    clock_gettime(CLOCK_REALTIME, &now);
    writeText("\ntime: ");
    writeNumber(static_cast<unsigned long long>(now.tv_sec), 10);
    writeText("\nbacktrace:\n");
    void *frames[kMaxFrames];
    const int count = backtrace(frames, kMaxFrames);
    // Frame 0 is this handler.
    if (count > 1)
        backtrace_symbols_fd(frames + 1, count - 1, g_reportFd);
    fsync(g_reportFd);
    dieBy(signal);
}

// "a\nb" -> "a\\nb": a raw report keeps one field a line.
void writeEscaped(const char *text)
{
    for (const char *p = text; *p; ++p) {
        if (*p == '\n')
            writeText("\\n");
        else if (*p == '\\')
            writeText("\\\\");
        else
            writeAll(p, 1);
    }
}

// Allocation is still allowed here; the SIGABRT of abort() then adds the
// signal and the backtrace to the same report.
[[noreturn]] void onTerminate()
{
    if (!g_handling && g_reportFd >= 0) {
        writeHeaderOnce();
        const std::type_info *type = abi::__cxa_current_exception_type();
        int status = 0;
        char *name = type ? abi::__cxa_demangle(type->name(), nullptr, nullptr, &status) : nullptr;
        writeText("exception-type: ");
        writeEscaped(name ? name : (type ? type->name() : "unknown"));
        writeText("\n");
        std::free(name);
        if (const std::exception_ptr current = std::current_exception()) {
            try {
                std::rethrow_exception(current);
            } catch (const std::exception &error) {
                writeText("exception-value: ");
                writeEscaped(error.what());
                writeText("\n");
            } catch (...) {
            }
        }
    }
    std::abort();
}

} // namespace

bool installFatalSignalHandler(const QString &reportsFolder, const QString &version, const QString &build)
{
    if (g_reportFd >= 0)
        return true;
    if (!QDir().mkpath(reportsFolder)) {
        qCWarning(lcTelemetry) << "Cannot create the crash reports folder; crashes will not be reported";
        return false;
    }
    const QString path = QDir(reportsFolder).filePath(QStringLiteral("crash-%1-%2%3")
                                                          .arg(QCoreApplication::applicationPid())
                                                          .arg(QDateTime::currentMSecsSinceEpoch())
                                                          .arg(QLatin1StringView(kRawReportSuffix)));
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        qCWarning(lcTelemetry) << "Cannot prepare a crash report file; crashes will not be reported";
        return false;
    }
    // The lock tells the next start (or another running instance) that this
    // file belongs to a live process; the kernel drops it when we die.
    flock(fd, LOCK_EX | LOCK_NB);

    const QByteArray header = QByteArray(raw::kMagic) + '\n' + raw::kVersion + ": " + version.toUtf8().simplified() + '\n'
        + raw::kBuild + ": " + build.toUtf8().simplified() + '\n';
    g_headerLength = std::min(std::size_t(header.size()), sizeof g_header);
    std::memcpy(g_header, header.constData(), g_headerLength);

    // The first call may load the unwinder and allocate: do it now.
    void *warmUp[4];
    backtrace(warmUp, 4);

    // A stack overflow leaves no stack for the handler to run on.
    stack_t altStack{};
    altStack.ss_sp = g_altStack;
    altStack.ss_size = sizeof g_altStack;
    sigaltstack(&altStack, nullptr);

    g_reportFd = fd;
    struct sigaction action {};
    action.sa_sigaction = onFatalSignal;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (const int signal : kFatalSignals)
        sigaction(signal, &action, nullptr);
    std::set_terminate(onTerminate);
    return true;
}

#else

bool installFatalSignalHandler(const QString &, const QString &, const QString &)
{
    return false;
}

#endif

} // namespace tevra
