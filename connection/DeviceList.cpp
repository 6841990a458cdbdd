/*
 * Keeps the devices reported by the Flutter tool as rows of a list model, next to a status and an
 * error text. ensureLoaded() and refresh() both lead to load(), which asks the tool and then
 * replaces the rows. Loads can overlap, so each takes a number from m_generation, and one whose
 * number is no longer current drops its result.
 */
#include "connection/DeviceList.h"

#include <stdexcept>

#include "connection/ConnectionErrors.h"
#include "connection/FlutterToolDriver.h"
#include "core/Clock.h"
#include "core/Async.h"

namespace tevra {

using nlohmann::ordered_json;

namespace {

// An absent member and a JSON null both give nullopt; another type throws, so {"id": 5} is refused
// rather than converted.
std::optional<QString> textMember(const ordered_json &element, const char *name)
{
    const auto member = element.find(name);
    if (member == element.end() || member->is_null())
        return std::nullopt;
    if (!member->is_string())
        throw std::invalid_argument(std::string("a device's ") + name + " is not text");
    return QString::fromStdString(member->get<std::string>());
}

} // namespace

DeviceInfo DeviceInfo::fromJson(const ordered_json &element)
{
    if (!element.is_object())
        throw std::invalid_argument("a device entry is not a JSON object");
    return DeviceInfo{textMember(element, "id"), textMember(element, "name")};
}

DeviceList::DeviceList(FlutterToolDriver &tool, Clock &clock) : m_tool(tool), m_clock(clock) {}

int DeviceList::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_devices.size());
}

QVariant DeviceList::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const DeviceInfo &device = m_devices[index.row()];
    switch (role) {
    case IdRole:
        return device.id.value_or(QString());
    case NameRole:
    case Qt::DisplayRole:
        return device.name.value_or(QString());
    default:
        return {};
    }
}

QHash<int, QByteArray> DeviceList::roleNames() const
{
    return {{IdRole, "deviceId"}, {NameRole, "name"}};
}

int DeviceList::indexOfId(const QString &id) const
{
    for (qsizetype row = 0; row < m_devices.size(); ++row) {
        // A device without an id does not match even an empty text, because nullopt differs from a
        // held value.
        if (m_devices[row].id == id)
            return int(row);
    }
    return -1;
}

void DeviceList::ensureLoaded()
{
    if (m_status != Status::notLoaded)
        return;
    // Set before the load starts, so a second call returns above. After a failed load the status
    // is error, and another try needs refresh().
    setStatus(Status::loading);
    startDetached(load(++m_generation));
}

QCoro::Task<> DeviceList::refresh()
{
    // Two refreshes within the pause take, say, numbers 1 and 2; the first wakes, finds 2 and ends
    // without running the tool.
    const quint64 generation = ++m_generation;
    setStatus(Status::loading);
    co_await m_clock.sleep(kRefreshDelay);
    if (generation != m_generation)
        co_return; // a later refresh took over
    setStatus(Status::loading);
    co_await load(generation);
}

void DeviceList::requestRefresh()
{
    startDetached(refresh());
}

QCoro::Task<> DeviceList::load(quint64 generation)
{
    try {
        QList<DeviceInfo> devices = co_await m_tool.listDevices();
        if (generation != m_generation)
            co_return;
        // Rows change before the status, so a statusChanged handler already finds the new devices.
        replaceDevices(std::move(devices));
        setStatus(Status::data);
    } catch (...) {
        // Must stay inside the catch block, since currentErrorText() rethrows the exception being
        // handled.
        const QString text = currentErrorText();
        if (generation != m_generation)
            co_return;
        replaceDevices({});
        setStatus(Status::error, text);
    }
}

void DeviceList::setStatus(Status status, const QString &errorText)
{
    if (m_status == status && m_errorText == errorText)
        return;
    m_status = status;
    m_errorText = errorText;
    Q_EMIT statusChanged();
}

void DeviceList::replaceDevices(QList<DeviceInfo> devices)
{
    // An unchanged answer spares the views a model reset.
    if (devices == m_devices)
        return;
    beginResetModel();
    m_devices = std::move(devices);
    endResetModel();
}

} // namespace tevra
