#include "ui/shell/RootNavigator.h"

#include <QPointer>

#include <QQuickWindow>

#include "ui/controls/QmlBackends.h"

namespace tevra {

namespace {

QString presentationName(SheetPresentation presentation)
{
    switch (presentation) {
    case SheetPresentation::bottomSheet:
        return QStringLiteral("bottomSheet");
    case SheetPresentation::fullHeightBottomSheet:
        return QStringLiteral("fullHeightBottomSheet");
    case SheetPresentation::dialog:
        return QStringLiteral("dialog");
    }
    return {};
}

struct ShellRoute {
    const char *location;
    const char *page;
};

constexpr std::array<ShellRoute, 5> kShellRoutes{{
    {RootNavigator::kTestCaseSelection, "testcaseselection"},
    {RootNavigator::kTestCaseList, "testcaselist"},
    {RootNavigator::kTestCaseDetails, "testcasedetails"},
    {RootNavigator::kSettings, "settings"},
    {RootNavigator::kLogs, "logs"},
}};

} // namespace

int SheetStack::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_entries.size());
}

QVariant SheetStack::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Entry &entry = m_entries[index.row()];
    switch (role) {
    case SheetIdRole:
        return entry.sheetId;
    case ComponentUrlRole:
        return QStringLiteral("qrc:/TevraTests/%1.qml").arg(entry.content.component);
    case PropertiesRole:
        return entry.content.properties;
    case DismissibleRole:
        return entry.dismissible;
    case PresentationRole:
        return presentationName(entry.presentation);
    case WidthFactorRole:
        return entry.widthFactor;
    default:
        return {};
    }
}

QHash<int, QByteArray> SheetStack::roleNames() const
{
    return {
        {SheetIdRole, "sheetId"},
        {ComponentUrlRole, "componentUrl"},
        {PropertiesRole, "contentProperties"},
        {DismissibleRole, "dismissible"},
        {PresentationRole, "presentation"},
        {WidthFactorRole, "widthFactor"},
    };
}

const SheetStack::Entry *SheetStack::find(int sheetId) const
{
    for (const Entry &entry : m_entries)
        if (entry.sheetId == sheetId)
            return &entry;
    return nullptr;
}

void SheetStack::push(Entry entry)
{
    const int row = int(m_entries.size());
    beginInsertRows({}, row, row);
    m_entries.append(std::move(entry));
    endInsertRows();
}

std::optional<SheetStack::Entry> SheetStack::take(int sheetId)
{
    for (qsizetype row = 0; row < m_entries.size(); ++row) {
        if (m_entries[row].sheetId != sheetId)
            continue;
        beginRemoveRows({}, int(row), int(row));
        Entry entry = m_entries.takeAt(row);
        endRemoveRows();
        return entry;
    }
    return std::nullopt;
}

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
    for (const QPointer<QObject> &child : owned)
        delete child.data();
}

RootNavigator *RootNavigator::create(QQmlEngine *engine, QJSEngine *)
{
    return backendNamed<RootNavigator>(engine, "RootNavigator");
}

QString RootNavigator::rootPage() const
{
    if (m_location == QLatin1String(kLogo))
        return QStringLiteral("logo");
    if (m_location == QLatin1String(kSplash))
        return QStringLiteral("splash");
    return shellPage().isEmpty() ? QStringLiteral("notFound") : QStringLiteral("shell");
}

QString RootNavigator::shellPage() const
{
    for (const ShellRoute &route : kShellRoutes)
        if (m_location == QLatin1String(route.location))
            return QString::fromLatin1(route.page);
    return {};
}

void RootNavigator::go(const QString &location)
{
    if (location == m_location)
        return;
    m_location = location;
    emit locationChanged();
}

int RootNavigator::openSheet(SheetContent content, bool dismissible, SheetPresentation presentation, double widthFactor,
                             std::function<void()> onClosed)
{
    const int sheetId = m_nextSheetId++;
    m_sheets.push({sheetId, std::move(content), dismissible, presentation, widthFactor, std::move(onClosed)});
    emit openSheetCountChanged();
    emit sheetOpened(sheetId);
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
    std::optional<SheetStack::Entry> entry = m_sheets.take(sheetId);
    if (!entry)
        return false;
    finishClosing(std::move(*entry));
    return true;
}

void RootNavigator::finishClosing(SheetStack::Entry entry)
{
    emit openSheetCountChanged();
    emit sheetClosed(entry.sheetId);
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
    if (m_window)
        disconnect(m_window, nullptr, this, nullptr);
    m_window = window;
    if (window)
        connect(window, &QWindow::widthChanged, this, &RootNavigator::windowWidthChanged);
    emit windowWidthChanged();
}

double RootNavigator::windowWidth() const
{
    return m_window ? double(m_window->width()) : 0.0;
}

} // namespace tevra
