#pragma once

#include <QString>

#include <stdexcept>

namespace tevra {

// The companion package answered a step command with a failure of its own
// ("Engine Error: ..."), or said it succeeded without a result. Its text
// form is the message itself, as users and the log see it.
class CommandError : public std::runtime_error {
public:
    explicit CommandError(const QString &message);
    const QString &message() const { return m_message; }

private:
    QString m_message;
};

} // namespace tevra
