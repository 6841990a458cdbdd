/*
 * Keeps one current location and a stack of open sheets, and works out both page names by
 * comparing the location with known routes. go() changes the location and leaves the sheets alone.
 * A sheet enters through openSheet() and leaves through closeSheet(), which close() and dismiss()
 * also use, so the count signal, the closed signal and the sheet's callback come in that order.
 * Button presses arrive at trigger(), which runs the stored action and leaves any closing to it.
 */
#include "ui/shell/RootNavigator.h"

#include <QPointer>
#include <QQuickWindow>

#include <array>

#include "ui/controls/QmlBackends.h"

namespace tevra {

namespace {

struct ShellRoute {
    const char *location;
    const char *page;
};

// A location listed here makes rootPage() answer "shell"; one that is neither here nor the logo or
// splash gives "notFound".
constexpr std::array<ShellRoute, 5> kShellRoutes{{
    {RootNavigator::kTestCaseSelection, "testcaseselection"},
    {RootNavigator::kTestCaseList, "testcaselist"},
    {RootNavigator::kTestCaseDetails, "testcasedetails"},
    {RootNavigator::kSettings, "settings"},
    {RootNavigator::kLogs, "logs"},
}};

} // namespace

RootNavigator::RootNavigator(QObject *parent) : QObject(parent), m_location(QString::fromLatin1(kLogo)) {}

RootNavigator::~RootNavigator()
{
    // The backends of dialogs still open go while the sheets are still
    // here: one may close a sheet of its own as it goes.
    QList<QPointer<QObject>> owned;
    for (QObject *child : children()) {
        if (child != &m_sheets)
            owned << child;
    }
    // Deleting one child may destroy another in the list; its QPointer is then null, and deleting
    // null does nothing.
    for (const QPointer<QObject> &child : owned)
        delete child.data();
}

RootNavigator *RootNavigator::create(QQmlEngine *engine, QJSEngine *)
{
    return providedBackend<RootNavigator>(engine);
}

QString RootNavigator::rootPage() const
{
    if (m_location == QLatin1StringView(kLogo))
        return QStringLiteral("logo");
    if (m_location == QLatin1StringView(kSplash))
        return QStringLiteral("splash");
    return shellPage().isEmpty() ? QStringLiteral("notFound") : QStringLiteral("shell");
}

QString RootNavigator::shellPage() const
{
    for (const ShellRoute &route : kShellRoutes)
        if (m_location == QLatin1StringView(route.location))
            return QString::fromLatin1(route.page);
    return {};
}

void RootNavigator::go(const QString &location)
{
    if (location == m_location)
        return;
    m_location = location;
    Q_EMIT locationChanged();
}

int RootNavigator::openSheet(SheetContent content, bool dismissible, SheetPresentation presentation, double widthFactor,
                             std::function<void()> onClosed)
{
    // Ids count up from 1, so a late call with a closed sheet's id does not hit a newer sheet.
    const int sheetId = m_nextSheetId++;
    m_sheets.push({sheetId, std::move(content), dismissible, presentation, widthFactor, std::move(onClosed)});
    // The entry is already in the stack when the signals go out, so a handler can find it by id.
    Q_EMIT openSheetCountChanged();
    Q_EMIT sheetOpened(sheetId);
    return sheetId;
}

bool RootNavigator::canClose() const
{
    return !m_sheets.entries().isEmpty();
}

void RootNavigator::close()
{
    if (!canClose())
        throw NavigationError("There is nothing to close: no sheet is open");
    closeSheet(m_sheets.entries().constLast().sheetId);
}

bool RootNavigator::closeSheet(int sheetId)
{
    // The entry leaves the stack before anyone is told. A handler that closes the same id again
    // gets false, and onClosed runs once.
    std::optional<SheetStack::Entry> entry = m_sheets.take(sheetId);
    if (!entry)
        return false;
    finishClosing(std::move(*entry));
    return true;
}

// Owns the entry by value, so onClosed stays alive while it runs, even if it opens or closes other
// sheets.
void RootNavigator::finishClosing(SheetStack::Entry entry)
{
    Q_EMIT openSheetCountChanged();
    Q_EMIT sheetClosed(entry.sheetId);
    if (entry.onClosed)
        entry.onClosed();
}

void RootNavigator::trigger(int sheetId, const QString &action)
{
    const SheetStack::Entry *entry = m_sheets.find(sheetId);
    if (!entry)
        return;
    const auto found = entry->content.actions.constFind(action);
    if (found == entry->content.actions.constEnd())
        return;
    // A copy: the action may close the sheet, which destroys the entry.
    const std::function<void(int)> run = found.value();
    run(sheetId);
}

void RootNavigator::dismiss(int sheetId)
{
    const SheetStack::Entry *entry = m_sheets.find(sheetId);
    if (entry && entry->dismissible)
        closeSheet(sheetId);
}

void RootNavigator::attachWindow(QQuickWindow *window)
{
    if (m_window == window)
        return;
    // Without this, resizing the previous window would still emit windowWidthChanged here.
    if (m_window)
        disconnect(m_window, nullptr, this, nullptr);
    m_window = window;
    if (window)
        connect(window, &QWindow::widthChanged, this, &RootNavigator::windowWidthChanged);
    Q_EMIT windowWidthChanged();
}

double RootNavigator::windowWidth() const
{
    // The QPointer clears itself when the window is destroyed, and the width then reads 0.
    return m_window ? double(m_window->width()) : 0.0;
}

} // namespace tevra
