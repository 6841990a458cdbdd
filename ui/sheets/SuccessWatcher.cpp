/*
 * Opens the success sheet by a queued call: componentComplete finds the objects and listens,
 * scheduleOpening queues the opening, and openIfStillSucceeded checks the state again when it
 * runs. m_sheetId links the opening to the closing signal, with 0 meaning that no sheet of this
 * watcher is up.
 */
#include "ui/sheets/SuccessWatcher.h"

#include <QMetaObject>

#include <memory>

#include "store/TestCaseStore.h"
#include "ui/controls/QmlBackends.h"
#include "ui/sheets/NotificationSheets.h"
#include "ui/shell/RootNavigator.h"
#include "ui/testcases/RunSucceeded.h"

namespace tevra {

SuccessWatcher::SuccessWatcher(QQuickItem *parent) : QQuickItem(parent)
{
    setFlag(ItemHasContents, false);
}

SuccessWatcher::~SuccessWatcher() = default;

void SuccessWatcher::componentComplete()
{
    QQuickItem::componentComplete();
    const QQmlEngine *engine = qmlEngine(this);
    m_runSucceeded = providedBackend<RunSucceeded>(engine);
    m_navigator = providedBackend<RootNavigator>(engine);
    m_store = providedBackend<TestCaseStore>(engine);
    if (!m_runSucceeded || !m_navigator || !m_store) {
        qWarning("SuccessWatcher needs an engine provided with the run-success flag, a root navigator and a store");
        return;
    }
    connect(m_runSucceeded, &RunSucceeded::valueChanged, this, [this](bool succeeded) {
        if (succeeded)
            scheduleOpening();
    });
    connect(m_navigator, &RootNavigator::sheetClosed, this, [this](int sheetId) {
        if (sheetId == m_sheetId)
            m_sheetId = 0;
    });
    // The signal tells of later changes only, so a flag that is already up has to be looked at
    // here.
    if (m_runSucceeded->value())
        scheduleOpening();
}

void SuccessWatcher::scheduleOpening()
{
    // Several raises before the queued call runs share that one call.
    if (m_scheduled)
        return;
    m_scheduled = true;
    QMetaObject::invokeMethod(this, &SuccessWatcher::openIfStillSucceeded, Qt::QueuedConnection);
}

void SuccessWatcher::openIfStillSucceeded()
{
    // Cleared before the checks, so that returning early doesn't block later openings.
    m_scheduled = false;
    if (!m_runSucceeded || !m_navigator || !m_store || m_sheetId != 0 || !m_runSucceeded->value())
        return;
    // The sheet may outlive this item (the screen can go while it is up),
    // so "Done" holds on to the store and the navigator only.
    const QPointer<TestCaseStore> store = m_store;
    const QPointer<RootNavigator> navigator = m_navigator;
    // "Done" needs the sheet's id, which is known only once openSuccessSheet returns. The callback
    // therefore shares this number and reads it when pressed; a plain copy would still hold 0.
    auto openedId = std::make_shared<int>(0);
    *openedId = openSuccessSheet(*navigator, m_runSucceeded->runTimeText(), [store, navigator, openedId] {
        if (store)
            store->resetStatuses();
        if (navigator)
            navigator->closeSheet(*openedId);
    });
    m_sheetId = *openedId;
}

} // namespace tevra
