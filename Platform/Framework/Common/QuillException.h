#pragma once

#include "NimbException.h"

class CostaException : public NimbException
{
public:
    using NimbException::NimbException;
};

/// The exception that the framework and the audit layer throw.
class QuillException : public CostaException
{
public:
    static constexpr int kUpgradeRefused = 1007;

    using CostaException::CostaException;
};

/// The text of the exception that is being handled, whatever its kind. Call it inside a catch block.
QString currentFailureText();
