#pragma once

#include "NimbException.h"

#include <QString>
#include <QVariant>

#include <gmock/gmock.h>

#include <ostream>

inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

inline void PrintTo(const QVariant& value, std::ostream* out)
{
    *out << (value.isValid() ? value.toString().toStdString() : "null");
}

/// The message of the `Exception` that `action` throws; fails the test when it throws none.
template <typename Exception = NimbException, typename Action>
std::string failureOf(Action&& action)
{
    try {
        action();
    } catch (const Exception& exception) {
        return exception.message().toStdString();
    }
    ADD_FAILURE() << "nothing was thrown";
    return {};
}
