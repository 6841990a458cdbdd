/*
 * Runs one widget pick behind a bottom sheet. open() creates the object, opens the sheet and then
 * starts the pick; the constructor turns the pick's signals into a new message or into closing,
 * followed by a second sheet where the user must be told something. However the sheet closes, the
 * callback given to openSheet() cancels a pick that is still active and deletes the object.
 * m_closing is set by whichever side closes first, so close() acts once.
 */
#include "ui/details/WidgetPickSheet.h"

#include <QJSEngine>

#include "ui/shell/RootNavigator.h"

namespace tevra {

WidgetPickSheet *WidgetPickSheet::open(Parts parts, PickField field, const QString &fieldLabel, PickedCallback onPicked)
{
    auto *sheet = new WidgetPickSheet(parts, field, fieldLabel, std::move(onPicked));
    // Keeps the QML garbage collector from deleting the object; its end comes from the closing
    // callback below.
    QJSEngine::setObjectOwnership(sheet, QJSEngine::CppOwnership);
    SheetContent content;
    content.component = QStringLiteral("PickFromAppSheet");
    content.properties.insert(QStringLiteral("picker"), QVariant::fromValue(sheet));
    // The navigator holds the callbacks and may keep them longer than this object lives, so they
    // check a guarded pointer.
    const QPointer<WidgetPickSheet> guarded(sheet);
    content.actions.insert(QStringLiteral("cancel"), [guarded](int) {
        if (guarded)
            guarded->cancel();
    });
    // Escape or a click beside the sheet cancels too; the sheet goes once
    // its items are gone.
    sheet->m_sheetId = parts.navigator.openSheet(std::move(content), true, SheetPresentation::bottomSheet, 1.0, [guarded] {
        if (!guarded)
            return;
        // Set before the pick is cancelled, so that an ended signal from it finds close() with
        // nothing left to do.
        guarded->m_closing = true;
        if (guarded->m_parts.picking.isActive())
            guarded->m_parts.picking.cancel();
        // Deferred because this callback may run beneath close(), whose callers go on using the
        // object to call tell().
        guarded->deleteLater();
    });
    // Started last: a signal of the pick may lead to close(), which needs the sheet id stored
    // above.
    parts.picking.start(field);
    return sheet;
}

WidgetPickSheet::WidgetPickSheet(Parts parts, PickField field, QString fieldLabel, PickedCallback onPicked)
    : QObject(&parts.navigator), m_parts(parts), m_field(field), m_fieldLabel(std::move(fieldLabel)), m_onPicked(std::move(onPicked)),
      m_message(QStringLiteral("Turning on widget selection in your app..."))
{
    WidgetPicking &picking = m_parts.picking;
    connect(&picking, &WidgetPicking::waiting, this, [this] {
        // For the key field and a label "Target" this reads "Tap the widget whose key goes into
        // Target."
        setMessage(QStringLiteral("Tap the widget whose %1 goes into %2. The app selects it instead of acting on it.")
                       .arg(m_field == PickField::key ? QStringLiteral("key") : QStringLiteral("text"), m_fieldLabel));
    });
    // A tap that cannot be used ends nothing: the sheet stays open with the reason, and the pick
    // waits for another tap.
    connect(&picking, &WidgetPicking::notUsable, this, [this](const WidgetPick &pick) {
        const QString tapped = tappedDescription(pick);
        setMessage(QStringLiteral("You tapped %1. %2 Tap another widget.").arg(tapped.isEmpty() ? QStringLiteral("a widget") : tapped, pick.reason));
    });
    connect(&picking, &WidgetPicking::picked, this, [this](const WidgetPick &pick) {
        // The callback returns an empty text when it took the pick. A problem is told only after
        // this sheet has been closed, in a sheet of its own.
        const QString problem = m_onPicked ? m_onPicked(pick) : QString();
        close();
        if (!problem.isEmpty())
            tell(QStringLiteral("Picked Widget Not Used"), problem);
    });
    connect(&picking, &WidgetPicking::unavailable, this, [this] {
        close();
        tell(QString::fromLatin1(kNeedsDebugMode),
             QStringLiteral("The connected app does not answer Flutter's widget inspector, which only debug builds have. "
                            "Run it in debug mode (flutter run without --profile or --release) to pick widgets."));
    });
    connect(&picking, &WidgetPicking::failed, this, [this](const QString &text) {
        close();
        tell(QStringLiteral("Widget Picking Failed"), text);
    });
    connect(&picking, &WidgetPicking::ended, this, [this] { close(); });
}

WidgetPickSheet::~WidgetPickSheet() = default;

void WidgetPickSheet::setMessage(QString message)
{
    if (message == m_message)
        return;
    m_message = std::move(message);
    Q_EMIT messageChanged();
}

void WidgetPickSheet::cancel()
{
    if (m_parts.picking.isActive())
        m_parts.picking.cancel();
    close();
}

void WidgetPickSheet::close()
{
    if (m_closing)
        return;
    m_closing = true;
    // Signals of a later pick are not this sheet's.
    disconnect(&m_parts.picking, nullptr, this, nullptr);
    m_parts.navigator.closeSheet(m_sheetId);
}

void WidgetPickSheet::tell(const QString &title, const QString &message)
{
    RootNavigator &navigator = m_parts.navigator;
    SheetContent content;
    content.component = QStringLiteral("ErrorNotificationSheet");
    content.properties = {
        {QStringLiteral("title"), title},
        {QStringLiteral("message"), message},
    };
    // Captures the navigator, not this object, which is normally deleted by the time the user
    // dismisses the message.
    content.actions.insert(QStringLiteral("dismiss"), [&navigator](int sheetId) { navigator.closeSheet(sheetId); });
    navigator.openSheet(std::move(content), true);
}

} // namespace tevra
