#pragma once

// Two rows can pair when their keys are equal. A key is made of a row's plain fields, the same way on both sides.

#include "TarnCandidateIndex.h"
#include "TarnTypes.h"

#include <functional>

using TarnKeyOf = std::function<QString(const VelaRecord&)>;
using TarnPairAction = std::function<void(const VelaRecord& approved, const VelaRecord& submitted)>;

/// The user's options say which parts of a bill item, and of a norm item, must agree.
QString makeBQItemKey(const VelaRecord& item);
QString makeNormItemKey(const VelaRecord& item);
/// The description, trimmed.
QString makeDescriptionKey(const VelaRecord& row);

/// Approved rows by key; each is handed out once, the first of a key first.
class TarnKeyMap
{
public:
    TarnKeyMap(VelaRecordList rows, const TarnKeyOf& keyOf);

    /// Empty when no row of the key is left.
    VelaRecord take(const QString& key);

private:
    VelaRecordList m_rows;
    TarnCandidateIndex<QString> m_index;
};

/// Pairs each submitted row, in order, with the first free approved row of its key; returns those left over.
VelaRecordList pairByKey(VelaRecordList approved, const VelaRecordList& submitted, const TarnKeyOf& keyOf,
                         const TarnPairAction& pair);
