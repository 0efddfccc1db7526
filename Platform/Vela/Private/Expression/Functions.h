#pragma once

#include "Value.h"

#include <vector>

namespace vela {

struct Function
{
    const char* name;
    size_t leastArguments;
    size_t mostArguments;
    /// None for a choice, which the evaluator itself makes since its arguments are not all evaluated.
    Value (*call)(const std::vector<Value>& arguments);
};

const Function* findFunction(const QString& name);

/// FRound: to `places` decimals, at most 30 either way, half away from zero. An infinity stays one, and NaN NaN.
double roundedInDecimal(double value, int places);

/// A value as arithmetic sees it: null and an empty text are 0, any other text that is no number throws.
double numberOf(const Value& value);
/// Unlike other failures these are not absorbed by the formulas on their way, since each of them is affected.
class UnabsorbedException : public VelaException
{
public:
    using VelaException::VelaException;
};

/// A formula that depends on itself, or on too long a chain of others.
class CycleException : public UnabsorbedException
{
public:
    using UnabsorbedException::UnabsorbedException;
};

/// A result too large for a number. The first formula that it passes names its table, row and field.
class TooLargeException : public UnabsorbedException
{
public:
    explicit TooLargeException(const QString& message, bool isPlaced = false)
        : UnabsorbedException(message), m_isPlaced(isPlaced)
    {}
    bool isPlaced() const { return m_isPlaced; }

private:
    bool m_isPlaced;
};

/// Throws a TooLargeException for an infinity or a NaN.
Value finite(double number);

} // namespace vela
