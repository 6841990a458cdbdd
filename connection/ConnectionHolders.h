#pragma once

#include <QObject>
#include <QString>

#include <optional>

namespace tevra {

// How the application reaches the target: it launches the app itself (auto)
// or attaches to an address the user typed (manual). `auto` is a keyword,
// hence the underscore; the text forms use the plain names.
enum class ConnectionType { auto_, manual };

// "auto", "manual"
QString connectionTypeName(ConnectionType type);
// "ConnectionType.auto", "ConnectionType.manual"
QString textForm(ConnectionType type);
std::optional<ConnectionType> connectionTypeNamed(QStringView name);

} // namespace tevra
