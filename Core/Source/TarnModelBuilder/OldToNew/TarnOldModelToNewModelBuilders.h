#pragma once

// The builders that bring an older audit model into the current template. No hook fires during their builds.

#include "TarnBidModelBuilder.h"
#include "TarnJobModelBuilder.h"

/// Builds the bid alone; the upgrade services see to its units.
class TarnBidOldModelToNewModelBuilder : public TarnBidModelBuilder
{
public:
    TarnBidOldModelToNewModelBuilder(TarnBidBuildInputs inputs, VelaModel oldModel);

    VelaModel buildModel(bool copySS) override;

protected:
    void copySSData(const VelaModel& model, const VelaModel& source) override;
    /// An audit keeps its reports and locks.
    void afterCopySDData() override {}

    VelaModel m_oldModel;

private:
    VelaModel loadSSEditBidModel() const;
};

class TarnBidTarn4OldModelToNewModelBuilder : public TarnBidOldModelToNewModelBuilder
{
public:
    using TarnBidOldModelToNewModelBuilder::TarnBidOldModelToNewModelBuilder;

protected:
    void copySSData(const VelaModel& model, const VelaModel& source) override;
};

class TarnJobOldModelToNewModelBuilder : public TarnJobModelBuilder
{
public:
    TarnJobOldModelToNewModelBuilder(IQuillContextService* context, VelaModel oldModel, TarnProductType product,
                                     TarnTransData transData, IQuillProgressForm* progressForm,
                                     VelaModel funcData = {});

protected:
    void afterCopySDData(const VelaModel& model) override;
    void copySSData(const VelaModel& model, VelaModel& source) override;
    /// A unit that was exported from its bid has no node any more, and must stay what it was.
    bool isWithinContract(const VelaModel& source) const override;
    /// The steps of the upgrade take what an older model kept in tables of other names from the old model itself.
    void refuseLostRows(const VelaModel& source, const VelaModel& model, bool copySS) const override;

    VelaModel m_oldModel;

private:
    static void copyWholeTables(const VelaModel& oldModel, const VelaModel& newModel);
    static void copyJSOptionSSFields(const VelaModel& oldModel, const VelaModel& newModel);
};

class TarnJobTarn4OldModelToNewModelBuilder : public TarnJobOldModelToNewModelBuilder
{
public:
    using TarnJobOldModelToNewModelBuilder::TarnJobOldModelToNewModelBuilder;

protected:
    void afterCopySDData(const VelaModel& model) override;
    void copySSData(const VelaModel& model, VelaModel& source) override;
};
