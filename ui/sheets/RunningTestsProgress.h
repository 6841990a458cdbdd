#pragma once

#include <QObject>
#include <QQmlEngine>

namespace tevra {

class RunProgress;
class TestCaseStore;

// The running-tests sheet's backend: how many steps of the running test
// case have finished, out of how many.
class RunningTestsProgress : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(int finished READ finished NOTIFY finishedChanged)
    Q_PROPERTY(int total READ total NOTIFY totalChanged)
public:
    struct Parts {
        RunProgress &progress;
        TestCaseStore &store;
    };
    explicit RunningTestsProgress(Parts parts);
    static RunningTestsProgress *create(QQmlEngine *engine, QJSEngine *);

    int finished() const;
    // The steps of the selected test case, which is the one that runs.
    int total() const;

Q_SIGNALS:
    void finishedChanged();
    void totalChanged();

private:
    Parts m_parts;
};

} // namespace tevra
