#pragma once

#include "QuillTypes.h"
#include "TestPairs.h"
#include "TestProjects.h"

class ITarnNewJobService;

/// Two plain units, given by their business tables, and the audit that the merge makes of them.
struct MergedUnit
{
    explicit MergedUnit(const TestPair& tables, const QString& ident = identBQEsti,
                        ITarnNewJobService* hookHost = nullptr, QuillModule module = QuillModule::Budget);

    VelaTable table(const QString& name) const { return businessTable(audit, name); }
    /// The row that stands for a submitted one.
    VelaRecord partner(const QString& tableName, int submittedID) const;
    /// The rows in table order: "1=7" is approved row 1 with its partner 7, "1" has none, "+7" was added for 7.
    std::string layout(const QString& tableName) const;
    QStringList faults() const { return conservationFaults(audit, {.approved = approved, .submitted = submitted}); }

    VelaModel submitted;
    VelaModel approved;
    VelaModel audit;
};

/// Gives the user's options some match switches, for its lifetime.
class MatchSwitches
{
public:
    explicit MatchSwitches(const QByteArray& lines);
    ~MatchSwitches();
    Q_DISABLE_COPY_MOVE(MatchSwitches)
};
