#pragma once

#include <QString>

namespace tevra {

// A VM Service address with its auth code (the first path segment) masked,
// in every form a user types or the tool prints:
//   "http://127.0.0.1:8181/AbC12=/"    -> "http://127.0.0.1:8181/****/"
//   "127.0.0.1:8181/AbC12=/ws?x#y"     -> "127.0.0.1:8181/****/ws?x#y"
// Whoever holds the code can run code in the target app, and logs and
// error texts are exported and shared. Addresses nested further on (a
// DevTools link's `uri=ws://...`) are masked too. "ws" alone is the
// WebSocket path of a service without codes and stays.
QString maskAuthCode(const QString &address);

// Free text (a line the tool printed) with the auth code of every address
// in it that has a scheme masked; the rest of the text stays as it is.
//   "... available at: http://127.0.0.1:8181/AbC12=/" -> "... at: http://127.0.0.1:8181/****/"
QString maskAuthCodesInText(const QString &text);

} // namespace tevra
