#include "NimbException.h"
#include "VelaTypes.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// A handler that knows only the standard exception must still see the cause, in UTF-8.
std::string causeSeenByAPlainHandler(const std::function<void()>& fail)
{
    try {
        fail();
    } catch (const std::exception& exception) {
        return exception.what();
    }
    return {};
}

} // namespace

TEST(Exceptions, WhatGivesTheMessage)
{
    EXPECT_EQ(causeSeenByAPlainHandler([] { throw NimbException(QStringLiteral("单位工程 2 无法读取")); }),
              "单位工程 2 无法读取");
    EXPECT_EQ(causeSeenByAPlainHandler([] { throw VelaException(QStringLiteral("table Summary has no field X")); }),
              "table Summary has no field X");
}
