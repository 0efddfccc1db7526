#pragma once

#include <QByteArray>
#include <QString>

#include <exception>
#include <utility>

/// The base of every failure that is meant for the user. Thrown by value, caught by reference.
/// The text travels in message(); what() gives the same text in UTF-8, so that a handler that knows only
/// std::exception still shows the cause.
class NimbException : public std::exception
{
public:
    static constexpr int kOrdinaryFailure = -1;

    explicit NimbException(QString message, int code = kOrdinaryFailure)
        : m_message(std::move(message)), m_what(m_message.toUtf8()), m_code(code)
    {}

    const QString& message() const { return m_message; }
    int code() const { return m_code; }
    const char* what() const noexcept override { return m_what.constData(); }

private:
    QString m_message;
    QByteArray m_what;
    int m_code;
};
