#pragma once

#include <QObject>
#include <QString>

#include <optional>

#include <qcoro/qcorotask.h>

namespace tevra {

class SettingsStore;

// The Flutter SDK folder the user chose, persisted as flutter_sdk_path; the
// tool that runs is <path>/bin/flutter. Also holds the text of the settings
// screen's SDK path field, which follows the path and can be edited freely.
class FlutterSdkPath : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString value READ valueOrEmpty NOTIFY valueChanged)
    Q_PROPERTY(bool isSet READ isSet NOTIFY valueChanged)
    Q_PROPERTY(QString fieldText READ fieldText WRITE setFieldText NOTIFY fieldTextChanged)
public:
    // No path until the store has loaded, then the stored one (and the
    // field shows it).
    explicit FlutterSdkPath(SettingsStore &store);

    const std::optional<QString> &value() const { return m_value; }
    QString valueOrEmpty() const { return m_value.value_or(QString()); }
    bool isSet() const { return m_value.has_value(); }

    // Shows the path at once (here and in the field), then persists it.
    QCoro::Task<> set(QString path);
    Q_INVOKABLE void requestSet(const QString &path);

    QString fieldText() const { return m_fieldText; }
    void setFieldText(const QString &text);

Q_SIGNALS:
    void valueChanged();
    void fieldTextChanged();

private:
    SettingsStore &m_store;
    std::optional<QString> m_value;
    QString m_fieldText;
};

} // namespace tevra
