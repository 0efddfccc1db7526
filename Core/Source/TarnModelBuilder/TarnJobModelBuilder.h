#pragma once

#include "TarnTypes.h"

class IQuillContextService;
class IQuillProgressForm;
class ITarnContextService;
class ITarnNewJobService;

struct TarnJobBuildOptions
{
    bool copySS = true;
    bool templateForEditing = true;
    QString path = {}; ///< the unit's file, read when the source handle is empty
    bool fireAfterHook = true;
};

/// Makes the audit model of one unit project from its plain model. One-shot; it borrows every pointer, and the hook
/// host, the progress form and the function data may be missing.
class TarnJobModelBuilder
{
public:
    TarnJobModelBuilder(ITarnNewJobService* hookHost, IQuillContextService* context, TarnProductType product,
                        TarnTransData transData, const QString& transText, IQuillProgressForm* progressForm,
                        VelaModel funcData);
    virtual ~TarnJobModelBuilder() = default;

    /// Empties the `source` handle once the copy has begun, also when it fails.
    virtual VelaModel buildModel(VelaModel& source, const TarnJobBuildOptions& options);

    /// The unit's row in the bid; a stand-alone unit has none.
    void setBidNodeRecord(VelaRecord node) { m_node = std::move(node); }

protected:
    virtual void afterCopySDData(const VelaModel& model);
    virtual void copySSData(const VelaModel& model, VelaModel& source);
    /// Of a settlement unit; one without a node is outside the contract.
    virtual bool isWithinContract(const VelaModel& source) const;
    /// Throws when the copy of `source` into the template `model` would lose rows.
    virtual void refuseLostRows(const VelaModel& source, const VelaModel& model, bool copySS) const;

    ITarnContextService* getTarnContextService() const;

    VelaRecord m_node;
    TarnProductType m_product;
    VelaModel m_funcData;
    ITarnNewJobService* m_hookHost;
    IQuillContextService* m_context;
    IQuillProgressForm* m_progressForm;
    TarnTransData m_transData;
    QString m_transText;

private:
    QString getTemplateIdent(const VelaModel& source) const;
    QString getTemplateFileName(const VelaModel& source) const;
    VelaModel loadTemplateModel(const VelaModel& source, bool forEditing) const;
    void copyBothSides(const VelaModel& model, VelaModel& source, bool copySS);
    void importJSGrossRateTypeDict(const VelaModel& model) const;
    static void dealAuditingIndexInfo(const VelaModel& model);
};

/// Builds the approved side only, for a unit that is then merged with a submitted one.
class TarnDBJobModelBuilder : public TarnJobModelBuilder
{
public:
    TarnDBJobModelBuilder(ITarnNewJobService* hookHost, IQuillContextService* context, TarnProductType product,
                          TarnTransData transData, IQuillProgressForm* progressForm, VelaModel funcData);

protected:
    void copySSData(const VelaModel& model, VelaModel& source) override;
};
