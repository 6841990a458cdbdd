#pragma once

#include <QObject>
#include <QQmlEngine>

namespace tevra {

class AppContext;

// Where a row dragged from `from` lands in a list of `count` rows of equal
// `pitch`, its top now at `rowTop`: the reorderable-list position (counted
// before the removal, so from and from + 1 leave the row where it was). A row
// takes a neighbour's place once its leading edge passes that neighbour's
// middle.
int reorderDropPosition(int from, double rowTop, double pitch, int count);

// The details page's toolbar and step list: which buttons are enabled, and
// what they do.
class TestCaseDetails : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool canAddStep READ canAddStep NOTIFY changed)
    Q_PROPERTY(bool canRunSteps READ canRunSteps NOTIFY changed)
public:
    explicit TestCaseDetails(AppContext &context);
    static TestCaseDetails *create(QQmlEngine *engine, QJSEngine *);

    // No run in progress and room for another step.
    bool canAddStep() const;
    // No run in progress, at least one step, and a connected target.
    bool canRunSteps() const;

    // "Add Test Step" and "Create First Test Step".
    Q_INVOKABLE void addStep();
    // "Run Steps": starts the run without waiting for it.
    Q_INVOKABLE void runSteps();
    // A dropped row, its top at `rowTop` in the list: moves the step when it
    // lands somewhere new.
    Q_INVOKABLE void dropStep(const QString &stepId, double rowTop, double pitch);
    // The keyboard's reorder: the step one place up (by -1) or down (by 1);
    // nothing past either end. Known by id, as keys may come faster than the
    // view takes in the previous move.
    Q_INVOKABLE void shiftStep(const QString &stepId, int by);

Q_SIGNALS:
    void changed();

private:
    // The step's place in the selected test case; -1 when it is not there.
    int indexOfStep(const QString &stepId) const;

    AppContext &m_context;
};

} // namespace tevra
