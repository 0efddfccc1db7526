#pragma once

#include "VelaSchema.h"

#include <map>

/// The `Plan(target, source)` of two schemas, worked out once per thread. A plan holds indexes and names but no
/// handles, which would keep its models alive.
template <typename Plan>
std::shared_ptr<const Plan> cachedPlan(const VelaTableSchema& target, const VelaTableSchema& source)
{
    // Every unit brings schemas of its own, so a thread that builds many would otherwise keep them all.
    constexpr size_t kMaxPlans = 256;
    thread_local std::map<std::pair<quint64, quint64>, std::shared_ptr<const Plan>> plans;

    const std::pair key(target.stamp(), source.stamp());
    if (const auto known = plans.find(key); known != plans.end())
        return known->second;
    if (plans.size() == kMaxPlans)
        plans.clear();
    return plans.emplace(key, std::make_shared<const Plan>(target, source)).first->second;
}
