#pragma once

#include <QString>

namespace tevra {

// Makes a text fit to leave the machine: the auth code of a Dart VM Service
// URI becomes "<redacted>" (whoever holds it can drive the target app) and
// the user's home folder becomes "~" (it names the user).
//   "ws://127.0.0.1:50123/AbCdEf123=/ws" -> "ws://127.0.0.1:50123/<redacted>/ws"
//   "/home/alice/app/main.dart"          -> "~/app/main.dart"
QString redactForTelemetry(const QString &text);

// The same with an explicit home folder; an empty one or "/" is left alone.
QString redactForTelemetry(const QString &text, const QString &homePath);

} // namespace tevra
