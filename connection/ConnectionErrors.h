#pragma once

#include <QString>

#include <stdexcept>

namespace tevra {

// An error raised with a message: its text form is "Exception: " followed by
// the message, and wrapping one error in another nests these forms
// ("Exception: Failed to launch application: Exception: ...").
class AppException : public std::runtime_error {
public:
    explicit AppException(const QString &message);
    const QString &message() const { return m_message; }

private:
    QString m_message;
};

// The text form of the exception being handled (call only inside a catch
// block): what a user sees in a notification and what the log records.
QString currentErrorText();

} // namespace tevra
