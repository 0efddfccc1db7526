#pragma once

#include "QuillBuilderPreviewFile.h"
#include "TarnTypes.h"

class IQuillBidDataProvider;
class IQuillContextService;
class IQuillProgressForm;
class ITarnContextService;
class ITarnNewJobService;
class TarnTransitionThreadManager;
struct TarnUnitTask;

/// The pointers are borrowed; the hook host and the progress form may be null.
struct TarnBidBuildInputs
{
    ITarnNewJobService* hookHost;
    IQuillContextService* context;
    IQuillBidDataProvider* provider;
    VelaModel source; ///< the bid that becomes the approved side
    TarnProductType product;
    TarnTransData transData;
    QString transText;
    IQuillProgressForm* progressForm;
    VelaModel funcData;
};

/// Makes the audit model of a bid from the plain one, and then that of each of its units, one worker thread per unit.
/// One-shot. The bid and the function data are written on the calling thread only.
class TarnBidModelBuilder
{
public:
    explicit TarnBidModelBuilder(TarnBidBuildInputs inputs) : m_in(std::move(inputs)) {}
    virtual ~TarnBidModelBuilder() = default;

    virtual VelaModel buildModel(bool copySS);
    /// Takes a finished unit back, saves it and empties the handle.
    virtual void afterBuildJobModel(VelaModel& unit, const VelaRecord& node, VelaRecord funcDataNode,
                                    const QString& jobFile);

    /// Where an audit form's bar stands once the bid is copied; the units move it on to kFullProgress as they finish.
    static constexpr int kUnitsProgressFrom = 50;
    static constexpr int kFullProgress = 100;

    /// Shown only on an audit progress form.
    void setStepProgress(const QString& text, int percentage) const;
    /// Builds one unit on the calling thread.
    VelaModel execJobModelBuilder(const VelaRecord& node, VelaModel& source, IQuillProgressForm* progressForm) const;

protected:
    virtual void copyBidModelData(bool copySS);
    virtual void buildJobModels();
    virtual void copySSData(const VelaModel& model, const VelaModel& source);
    virtual void afterCopySDData();
    virtual bool needCollectResCorrelations() { return false; }

    // The steps of copyBidModelData(), for a builder that puts the submitted side in another way.
    /// Loads the template and answers the tables that the approved copy leaves out.
    QStringList prepareCopy(bool copySS);
    /// In the bulk mode, which the caller sets.
    void copyApprovedSide(const QStringList& excluded);
    /// Reports the copy done and fires the hook that follows it.
    void finishCopy();

    ITarnContextService* getTarnContextService() const;
    TarnUnitTask unitTask(const VelaRecord& node, const QString& jobFile) const;
    /// Empty when the provider knows no file for the node.
    QString findJobFile(const VelaRecord& node) const;
    VelaRecord findFuncDataNode(const VelaRecord& node) const;
    void storeReports(const VelaModel& unit, const VelaRecord& node, const VelaRecord& funcDataNode) const;
    void storeJobHash(const VelaModel& unit, const VelaRecord& node) const;
    /// Between the two, the units' figures are noted in the preview file in memory; it is written once, at the end.
    void beginJobPreviews();
    void endJobPreviews();
    void saveJobPreview(const VelaModel& unit, const VelaRecord& node);
    static void clearUnitSSFloorArea(const VelaModel& model);

    TarnBidBuildInputs m_in;
    VelaModel m_model; ///< the audit bid; empty until the copy stage

private:
    enum class CopyStage { Begun, ApprovedCopied, SubmittedCopied };

    QString previewFile() const;

    TarnBuilderPreviewFile m_preview;

    VelaModel loadTemplateModel() const;
    void showCopyProgress(CopyStage stage) const;
    void addJobTransitionThread(const VelaRecord& node, TarnTransitionThreadManager& manager) const;
};
