#pragma once

#include <QString>

namespace tevra {

// Makes a text fit to leave the machine: the auth code of a Dart VM Service
// URI becomes "<redacted>" (whoever holds it can drive the target app), and a
// local path becomes its file name (the user's name and folders, a test
// case's title in a screenshot's folder, stay here).
//   "ws://127.0.0.1:50123/AbCdEf123=/ws" -> "ws://127.0.0.1:50123/<redacted>/ws"
//   "Cannot open /home/alice/app/x.json" -> "Cannot open x.json"
// The home folder is taken out first wherever it stands ("~"), inside a
// word or a URL too.
QString redactForTelemetry(const QString &text);

// The same with an explicit home folder; an empty one or "/" is left alone.
QString redactForTelemetry(const QString &text, const QString &homePath);

} // namespace tevra
