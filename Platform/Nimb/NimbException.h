#pragma once

#include <QString>

#include <exception>
#include <utility>

/// The base of every failure that is meant for the user. Thrown by value, caught by reference.
/// The text travels in message(); the standard exception's own text stays empty.
class NimbException : public std::exception
{
public:
    static constexpr int kOrdinaryFailure = -1;

    explicit NimbException(QString message, int code = kOrdinaryFailure) : m_message(std::move(message)), m_code(code)
    {}

    const QString& message() const { return m_message; }
    int code() const { return m_code; }
    const char* what() const noexcept override { return ""; }

private:
    QString m_message;
    int m_code;
};
