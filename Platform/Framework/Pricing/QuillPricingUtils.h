#pragma once

// What the texts and flags of priced rows mean.

#include "VelaTable.h"

class QuillRateDetailStringParser
{
public:
    /// A formula in words: each code becomes the description of the row of `table`, or else of the unit's cost index,
    /// that has it. Everything else stays as it is. `table` may be empty.
    static QString translate(const QString& formula, const VelaTable& table);
};

class QuillMeasureItemUtils
{
public:
    /// True for a measure item that is measured and priced like a bill item.
    static bool isQuantifiableBillBQItem(const VelaRecord& measureItem);
};

class QuillShareStrUtils
{
public:
    /// How many basic units a norm's unit holds: 100 for "100m2", 1 for "m2".
    static double getUnitBasicFactor(const QString& unit);
};
