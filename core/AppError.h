#pragma once

#include <QString>

#include <stdexcept>

// A failure whose message is meant for the user. Handlers let it propagate to the one place
// that shows it in the standard error box.
class AppError : public std::runtime_error {
public:
    explicit AppError(const QString &message) : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString &message() const { return m_message; }

private:
    QString m_message;
};
