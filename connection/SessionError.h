#pragma once

#include <QString>

#include <stdexcept>

namespace tevra {

// The session cannot do what it was asked: no target app is connected, or
// the connected app does not carry the companion extensions. Its text form
// is the message itself, as users and the log see it.
class SessionError : public std::runtime_error {
public:
    explicit SessionError(const QString &message);
    const QString &message() const { return m_message; }

private:
    QString m_message;
};

} // namespace tevra
