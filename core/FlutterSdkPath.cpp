/*
 * Keeps the SDK path, its stored copy and the text field in step. Loading fills both members from
 * the store, while set() updates them first and writes afterwards.
 */
#include "core/FlutterSdkPath.h"

#include "core/Async.h"
#include "core/SettingsStore.h"

namespace tevra {

FlutterSdkPath::FlutterSdkPath(SettingsStore &store) : m_store(store)
{
    store.whenLoaded(this, [this] {
        m_value = m_store.getString(QString::fromLatin1(prefkeys::kFlutterSdkPath));
        if (m_value)
            Q_EMIT valueChanged();
        // With nothing stored, this clears text typed before the load.
        setFieldText(valueOrEmpty());
    });
}

QCoro::Task<> FlutterSdkPath::set(QString path)
{
    if (m_value != path) {
        m_value = path;
        Q_EMIT valueChanged();
    }
    setFieldText(path);
    co_await m_store.setString(QString::fromLatin1(prefkeys::kFlutterSdkPath), path);
}

void FlutterSdkPath::requestSet(const QString &path)
{
    startDetached(set(path));
}

void FlutterSdkPath::setFieldText(const QString &text)
{
    // Stops a two-way binding from signalling back and forth.
    if (m_fieldText == text)
        return;
    m_fieldText = text;
    Q_EMIT fieldTextChanged();
}

} // namespace tevra
