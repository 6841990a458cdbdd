#include "ui/sheets/SuccessWatcher.h"

#include <QMetaObject>

#include <memory>

#include "core/AppContext.h"
#include "store/TestCaseStore.h"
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
    m_context = AppContext::fromEngine(qmlEngine(this));
    if (!m_context) {
        qWarning("SuccessWatcher needs an engine with an app context");
        return;
    }
    connect(&m_context->holder<RunSucceeded>(), &RunSucceeded::valueChanged, this, [this](bool succeeded) {
        if (succeeded)
            scheduleOpening();
    });
    connect(&m_context->holder<RootNavigator>(), &RootNavigator::sheetClosed, this, [this](int sheetId) {
        if (sheetId == m_sheetId)
            m_sheetId = 0;
    });
    if (m_context->holder<RunSucceeded>().value())
        scheduleOpening();
}

void SuccessWatcher::scheduleOpening()
{
    if (m_scheduled)
        return;
    m_scheduled = true;
    QMetaObject::invokeMethod(this, &SuccessWatcher::openIfStillSucceeded, Qt::QueuedConnection);
}

void SuccessWatcher::openIfStillSucceeded()
{
    m_scheduled = false;
    if (!m_context || m_sheetId != 0 || !m_context->holder<RunSucceeded>().value())
        return;
    // The sheet may outlive this item (the screen can go while it is up),
    // so "Done" holds on to the context only.
    AppContext *context = m_context;
    auto openedId = std::make_shared<int>(0);
    *openedId = openSuccessSheet(*context, [context, openedId] {
        context->holder<TestCaseStore>().resetStatuses();
        context->holder<RootNavigator>().closeSheet(*openedId);
    });
    m_sheetId = *openedId;
}

} // namespace tevra
