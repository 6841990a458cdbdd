/*
 * Turns SIGINT and SIGTERM into an orderly end of the process. The handler only writes the
 * signal's number into a socket pair; a notifier on the other end picks it up on the event loop,
 * where stopAfter() may await the clean-up and print, which a handler must not. Descriptors and
 * flag are file-wide because a signal handler is given no object.
 */
#include "cli/Interrupts.h"

#include <QSocketNotifier>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <sys/socket.h>
#include <unistd.h>

#include "connection/ConnectionErrors.h"
#include "core/Async.h"

namespace tevra::cli {

namespace {

// [0] is written by the handler, [1] read on the event loop.
int gSignalFds[2] = {-1, -1};
std::atomic<bool> gStopping{false};

void onSignal(int signalNumber)
{
    // Only async-signal-safe calls here.
    if (gStopping.exchange(true))
        ::_exit(Interrupts::exitStatusFor(signalNumber));
    const unsigned char byte = static_cast<unsigned char>(signalNumber);
    [[maybe_unused]] const ssize_t written = ::write(gSignalFds[0], &byte, 1);
}

void setHandler(void (*handler)(int))
{
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGINT, &action, nullptr);
    ::sigaction(SIGTERM, &action, nullptr);
}

} // namespace

Interrupts::Interrupts(CleanUp cleanUp, ErrorWriter writeError)
    : m_cleanUp(std::move(cleanUp)), m_writeError(std::move(writeError))
{
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, gSignalFds) != 0) {
        m_writeError(QStringLiteral("tevra-run: cannot watch for interruptions: ")
                     + QString::fromLocal8Bit(std::strerror(errno)));
        return;
    }
    // Has to precede setHandler(): a flag left set by an earlier object would make the first
    // signal exit at once.
    gStopping = false;
    m_notifier = new QSocketNotifier(gSignalFds[1], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, [this] {
        unsigned char byte = 0;
        if (::read(gSignalFds[1], &byte, 1) != 1)
            return;
        m_notifier->setEnabled(false);
        startDetached(stopAfter(byte));
    });
    setHandler(&onSignal);
}

Interrupts::~Interrupts()
{
    // No notifier means the socket pair failed and no handler was installed, so there is nothing
    // to undo.
    if (!m_notifier)
        return;
    // The handlers go first, so that no signal can write to a descriptor closed below.
    setHandler(SIG_DFL);
    delete m_notifier;
    ::close(gSignalFds[0]);
    ::close(gSignalFds[1]);
    gSignalFds[0] = gSignalFds[1] = -1;
}

QCoro::Task<> Interrupts::stopAfter(int signalNumber)
{
    m_writeError(QStringLiteral("tevra-run: interrupted (%1); stopping")
                     .arg(QString::fromLatin1(signalNumber == SIGINT ? "SIGINT" : "SIGTERM")));
    try {
        co_await m_cleanUp();
    } catch (...) {
        m_writeError(QStringLiteral("tevra-run: could not stop cleanly: ") + currentErrorText());
    }
    // _exit() skips the flush that exit() does, so buffered output would be lost without this.
    std::fflush(nullptr);
    // The run is left where it stood: nothing of it is unwound.
    ::_exit(exitStatusFor(signalNumber));
}

} // namespace tevra::cli
