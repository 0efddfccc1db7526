/*
 * Pairs the resources of the two models by the root of their code and adds those that find no
 * partner. The approved resources are grouped by root code; each submitted one takes the best
 * suited candidate out of its group, so no approved row is used twice. Because candidates run out,
 * the order of the submitted rows decides the outcome: those in use choose first.
 */
#include "NimbStrUtils.h"
#include "QuillBidSyncUtils.h"
#include "TarnContrastAuditModelBuilder.h"
#include "TarnNewItemSyncronizer.h"
#include "VelaView.h"

#include <QHash>

#include <algorithm>

namespace {

/// The variants of each resource, by root code, each list in the order of the codes.
using ResourceMap = QHash<QString, VelaRecordList>;

/// How well a candidate suits a submitted resource, the best last.
enum class Fit { None, InUse, SameCode, SameName, SameNameAndCostType };

bool isInUse(const VelaRecord& resource)
{
    constexpr double kTolerance = 1e-12;
    // A quantity this close to zero is a rounding remainder and counts as unused.
    return !sameValue(resource.asFloat(pfnQuantity), 0, kTolerance);
}

QString rootCodeOf(const VelaRecord& resource)
{
    return QuillResourceUtils::getRootCode(resource.asString(pfnCode));
}

void insertByCode(const VelaRecord& resource, VelaRecordList& candidates)
{
    const auto codeOf = [](const VelaRecord& row) { return row.asString(pfnCode); };
    // The upper bound puts a resource after those of equal code, which thus keep their table
    // order.
    candidates.insert(std::ranges::upper_bound(candidates, codeOf(resource), std::less(), codeOf), resource);
}

VelaRecordList sortSubmittedResources(const VelaTable& resources)
{
    if (!resources)
        return {};
    // Sorting a view leaves the order of the table itself alone.
    const VelaView view = resources.createStaticView();
    // matchResource() reverses this list, so codes ascend in the end, while rows of equal code
    // come in the opposite of the view's order.
    view.sort(pfnCode + QStringLiteral(" DESC"));
    return view.records();
}

Fit fitOf(const VelaRecord& candidate, const VelaRecord& submitted)
{
    const auto agrees = [&](const QString& field) {
        return sameText(candidate.asString(field), submitted.asString(field));
    };
    const bool inUse = isInUse(candidate);
    // Checked before any text: an unused candidate does not suit a resource in use, even with the
    // same name and code.
    if (!inUse && isInUse(submitted))
        return Fit::None;
    // Name and specification outrank the code, so a candidate that shares them under another code
    // beats one that shares only the code.
    if (agrees(pfnDescription) && agrees(pfnSpec))
        return candidate.asInteger(pfnCostTypeID) == submitted.asInteger(pfnCostTypeID) ? Fit::SameNameAndCostType
                                                                                        : Fit::SameName;
    if (agrees(pfnCode))
        return Fit::SameCode;
    return inUse ? Fit::InUse : Fit::None;
}

/// Takes the first of the best candidates off the list; of those that only share the name, the last.
VelaRecord pickResourceCandidate(const VelaRecord& submitted, VelaRecordList& candidates)
{
    // Starts at the first candidate, which is taken even if none of them suits. The list must not
    // be empty; matchResourceRow() sees to that.
    auto chosen = candidates.begin();
    Fit best = Fit::None;
    for (auto candidate = candidates.begin(); candidate != candidates.end() && best != Fit::SameNameAndCostType;
         ++candidate) {
        const Fit fit = fitOf(*candidate, submitted);
        // Fits of InUse, SameName, SameCode, SameName choose the fourth: the second beats the
        // first, the third is lower, and the fourth replaces its equal.
        if (fit > best || (fit == best && fit == Fit::SameName)) {
            best = fit;
            chosen = candidate;
        }
    }
    VelaRecord resource = *chosen;
    candidates.erase(chosen);
    return resource;
}

void matchResourceRow(const VelaTable& approved, const VelaRecord& submitted, ResourceMap& resources)
{
    const auto candidates = resources.find(rootCodeOf(submitted));
    // A group may be used up. With two approved variants and three submitted ones, the third is
    // added as new; it does not join the group.
    if (candidates == resources.end() || candidates->empty())
        TarnNewItemSyncronizer::newResItem_SH(approved, submitted);
    else
        TarnNewItemSyncronizer::matchResItem_SH(pickResourceCandidate(submitted, *candidates), submitted);
}

} // namespace

void TarnContrastAuditModelBuilder::matchResource(const Models& models)
{
    const auto [approved, submitted] = models.tables(ptnResource);
    ResourceMap resources;
    for (const VelaRecord& resource : approved.records())
        insertByCode(resource, resources[rootCodeOf(resource)]);

    VelaRecordList rows = sortSubmittedResources(submitted);
    std::ranges::reverse(rows);
    // A resource that nothing uses gets only the candidates that the others leave.
    std::stable_partition(rows.begin(), rows.end(), isInUse);
    for (const VelaRecord& row : rows)
        matchResourceRow(approved, row, resources);
}
