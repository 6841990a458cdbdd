#pragma once

#include <QObject>
#include <QString>

#include <functional>

#include <qcoro/qcorotask.h>

class QSocketNotifier;

namespace tevra::cli {

// Ends a run that is cancelled (Ctrl+C, or CI stopping the job): on the
// first SIGINT or SIGTERM it says so on standard error, awaits `cleanUp`
// (which stops an app the run launched) and ends the process with
// 128 + the signal's number. A second signal while that works ends the
// process at once. Only one may exist at a time; it puts the default
// handlers back when it goes.
class Interrupts : public QObject {
    Q_OBJECT
public:
    using CleanUp = std::function<QCoro::Task<>()>;
    using ErrorWriter = std::function<void(const QString &line)>;

    Interrupts(CleanUp cleanUp, ErrorWriter writeError);
    ~Interrupts() override;

    // The status the process ends with after `signalNumber`.
    static int exitStatusFor(int signalNumber) { return 128 + signalNumber; }

private:
    QCoro::Task<> stopAfter(int signalNumber);

    CleanUp m_cleanUp;
    ErrorWriter m_writeError;
    QSocketNotifier *m_notifier = nullptr;
};

} // namespace tevra::cli
