#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QObject>
#include <QString>

#include <chrono>
#include <optional>

#include <nlohmann/json.hpp>
#include <qcoro/qcorotask.h>

namespace tevra {

class Clock;
class FlutterToolDriver;

// One device or simulator as `flutter devices --machine` lists it. Two
// entries are the same device when their ids are equal.
struct DeviceInfo {
    std::optional<QString> id;
    std::optional<QString> name;

    // From one element of the tool's device array: `id` and `name` must be
    // texts or absent, everything else is ignored. Throws
    // std::invalid_argument otherwise.
    static DeviceInfo fromJson(const nlohmann::ordered_json &element);

    bool sameDevice(const DeviceInfo &other) const { return id == other.id; }
    friend bool operator==(const DeviceInfo &, const DeviceInfo &) = default;
};

// The devices the Flutter tool offers, loaded the first time the settings
// screen shows (ensureLoaded()) and again on refresh(). While loading it keeps showing
// the previous devices; a failed load shows none.
class DeviceList : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(Status status READ status NOTIFY statusChanged)
    Q_PROPERTY(bool loading READ isLoading NOTIFY statusChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY statusChanged)
public:
    enum class Status { notLoaded, loading, data, error };
    Q_ENUM(Status)
    enum Role {
        IdRole = Qt::UserRole + 1, // QString, empty when the tool gave none
        NameRole,                  // QString, empty when the tool gave none
    };
    Q_ENUM(Role)

    static constexpr std::chrono::milliseconds kRefreshDelay{1000};

    DeviceList(FlutterToolDriver &tool, Clock &clock);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    const QList<DeviceInfo> &devices() const { return m_devices; }
    Status status() const { return m_status; }
    bool isLoading() const { return m_status == Status::loading; }
    QString errorText() const { return m_errorText; }
    // The row of the device with this id; -1 when it is not listed.
    Q_INVOKABLE int indexOfId(const QString &id) const;

    // Loads the list unless it was loaded (or is loading) already.
    Q_INVOKABLE void ensureLoaded();
    // Loading, a one-second pause, loading again, then the tool's answer.
    QCoro::Task<> refresh();
    Q_INVOKABLE void requestRefresh();

Q_SIGNALS:
    void statusChanged();

private:
    QCoro::Task<> load(quint64 generation);
    void setStatus(Status status, const QString &errorText = {});
    void replaceDevices(QList<DeviceInfo> devices);

    FlutterToolDriver &m_tool;
    Clock &m_clock;
    QList<DeviceInfo> m_devices;
    Status m_status = Status::notLoaded;
    QString m_errorText;
    quint64 m_generation = 0;
};

} // namespace tevra
