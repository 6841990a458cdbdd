/*
 * Opens a pick sheet or a widget browser for one form field and hands the editor's callback to
 * whichever is shown. Both routes start nothing without a target or a connection. The sheet is
 * remembered and cancelled from here, while the browser belongs to the navigator and is deleted
 * when its dialog closes.
 */
#include "ui/details/StepFieldPicker.h"

#include <QJSEngine>

#include "connection/ConnectivityStatus.h"
#include "ui/details/WidgetBrowser.h"
#include "ui/details/WidgetPickSheet.h"
#include "ui/sheets/NotificationSheets.h"
#include "ui/shell/RootNavigator.h"

namespace tevra {

namespace {

PickField pickField(StepPickTarget target)
{
    // A target of none also becomes key here, so callers must turn it away first.
    return target == StepPickTarget::label ? PickField::label : PickField::key;
}

} // namespace

StepFieldPicker::StepFieldPicker(WidgetPickParts parts, QObject *parent) : QObject(parent), m_parts(parts)
{
}

StepFieldPicker::~StepFieldPicker()
{
    if (m_pickSheet)
        m_pickSheet->cancel();
}

bool StepFieldPicker::canPick() const
{
    return m_parts.connectivity.isConnected();
}

void StepFieldPicker::pickFromApp(StepPickTarget target, const QString &fieldLabel, Apply apply)
{
    if (target == StepPickTarget::none || !canPick())
        return;
    if (m_pickSheet)
        m_pickSheet->cancel();
    m_pickSheet = WidgetPickSheet::open({.navigator = m_parts.navigator, .picking = m_parts.picking}, pickField(target), fieldLabel,
                                        std::move(apply));
}

void StepFieldPicker::browseWidgets(StepPickTarget target, const QString &fieldLabel, Apply apply)
{
    if (target == StepPickTarget::none || !canPick())
        return;
    RootNavigator &navigator = m_parts.navigator;
    auto *browser = new WidgetBrowser({.inspector = m_parts.inspector, .logs = m_parts.logs}, pickField(target), fieldLabel,
                                      std::move(apply));
    browser->setParent(&navigator);
    // The dialog's close callback deletes the browser, so the QML engine must not collect it.
    QJSEngine::setObjectOwnership(browser, QJSEngine::CppOwnership);
    // The browser can die with its parent, the navigator, before the close callback runs.
    const QPointer<WidgetBrowser> guarded(browser);
    SheetContent content;
    content.component = QStringLiteral("BrowseWidgetsDialog");
    content.properties.insert(QStringLiteral("browser"), QVariant::fromValue(browser));
    const int sheetId = showAdaptiveDialog(navigator, std::move(content), 0.6, [guarded] {
        if (guarded)
            guarded->deleteLater();
    });
    // Closed with the editor, and once a row has been used.
    connect(this, &QObject::destroyed, browser, [&navigator, sheetId] { navigator.closeSheet(sheetId); });
    // The browser is the context object, so this connection ends with it.
    connect(browser, &WidgetBrowser::used, browser, [&navigator, sheetId] { navigator.closeSheet(sheetId); });
    browser->refresh();
}

} // namespace tevra
