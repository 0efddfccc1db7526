/*
 * Stresses models from several threads: workers that change and read one shared model while it is
 * being cloned, and two models whose insert handlers write into each other. The checks hold for
 * every interleaving, since exact totals are compared only once the threads have joined at the end
 * of their block.
 */
#include "SmallModel.h"

#include <thread>

namespace {

constexpr int kRounds = 2000;

TEST(VelaThreads, WorkersShareOneModel)
{
    constexpr int kWorkers = 3;
    const SmallModel shared;
    const VelaRecord total = add(shared.items);
    total.setExpression("Quantity", "Resource.Rate.SUM");
    const auto work = [&](int worker) {
        for (int round = 0; round < kRounds; ++round) {
            const VelaRecord detail = add(shared.details, {{"ItemID", 1}, {"ResID", worker}});
            EXPECT_EQ(shared.details.locate("ResID", worker), detail);
            detail.Delete();
            if (round % 10 == 0)
                add(shared.resources, {{"Rate", 1}});
            // By now this worker alone has added round / 10 + 1 resources of rate 1, for example 3
            // in round 25; the others can only raise the sum.
            EXPECT_GE(total.asInteger("Quantity"), round / 10 + 1);
        }
    };
    {
        std::vector<std::jthread> workers;
        for (int worker = 0; worker < kWorkers; ++worker)
            workers.emplace_back(work, worker);
        // A worker deletes its detail before adding the next, so no clone may catch more than one
        // per worker.
        for (int round = 0; round < 20; ++round)
            EXPECT_LE(shared.model.clone().findTable("Business", "Detail").recordCount(), kWorkers);
    }
    EXPECT_EQ(total.asInteger("Quantity"), kWorkers * kRounds / 10);
}

struct CopyAcross : VelaAfterInsertRecordImpl
{
    explicit CopyAcross(VelaRecord into) : target(std::move(into)) {}
    void afterInsertRecord(VelaRecord& record) override { target.assign(record); }
    VelaRecord target;
};

TEST(VelaThreads, HandlersThatWriteEachOthersModelDoNotDeadlock)
{
    const SmallModel a;
    const SmallModel b;
    CopyAcross toA(add(a.resources));
    CopyAcross toB(add(b.resources));
    // Each thread inserts into one model and, from the handler, writes into the other, so the two
    // threads reach the models in opposite order.
    a.items.schema().afterInsertEventList().attach(&toB);
    b.items.schema().afterInsertEventList().attach(&toA);
    const auto fill = [](const VelaTable& table) {
        for (int round = 1; round <= kRounds; ++round)
            add(table, {{"Rate", round}});
    };
    {
        const std::jthread other(fill, a.items);
        fill(b.items);
    }
    EXPECT_EQ(toA.target.asInteger("Rate"), kRounds);
    EXPECT_EQ(toB.target.asInteger("Rate"), kRounds);
}

} // namespace
