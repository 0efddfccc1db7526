#pragma once

#include "Value.h"

#include <vector>

namespace vela {

struct Function
{
    const char* name;
    size_t leastArguments;
    size_t mostArguments;
    Value (*call)(const std::vector<Value>& arguments);
};

const Function* findFunction(const QString& name);

/// A value as arithmetic sees it: null and an empty text are 0, any other text that is no number throws.
double numberOf(const Value& value);
/// Throws for an infinity or a NaN.
Value finite(double number);

} // namespace vela
