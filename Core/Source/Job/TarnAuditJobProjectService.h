/*
 * Layers the audit modules' shared behaviour over a framework project service given as the
 * template argument. Saving a unit out runs the framework's writer and has TarnJobExporter add the
 * audit files. Deletion is checked before it reaches the framework, and a restore runs inside the
 * command bracket. The helper models are kept as members: the detail model is set up when the
 * project opens, the transfer model on first use.
 */
#pragma once

#include "IQuillContextService.h"
#include "QuillBaseJobProjectService.h"
#include "QuillException.h"
#include "QuillInstallPathUtils.h"
#include "QuillVelaUtils.h"
#include "TarnCommandBracket.h"
#include "TarnConvStorage.h"
#include "TarnJobExporter.h"
#include "TarnSSEditModel.h"
#include "TarnUtils.h"

#include <QScopeGuard>

/// A framework job project service with what the units of all audit modules have: the command bracket, the editor
/// model, the material-detail and transfer models, and the saving out of the submitted side.
template <typename Base>
class TarnAuditJobProjectService : public TarnBracketedProjectService<Base>,
                                   public virtual ITarnLMMDetailOperator,
                                   public virtual ITarnTransSSSDOperator,
                                   public virtual ITarnJobProjectService
{
public:
    TarnAuditJobProjectService(IQuillServiceFacade* facade, IQuillContextService* context, IQuillProjectService* owner,
                               INimbBizServiveRegionPluginFacade* regionFacade, VelaRecord node)
        : TarnBracketedProjectService<Base>(facade, context, owner, regionFacade, std::move(node))
    {}

    // The exporter is built inside the callback because it needs the target's data provider, which
    // writeAsJob() supplies.
    void saveToJob(const QString& path, bool keepPassword, VelaModel model) override
    {
        this->writeAsJob(path, keepPassword, std::move(model),
                         [this](IQuillJobDataProvider& target) { TarnJobExporter(*this, target).addAuditFiles(); });
    }

    /// The summary's total row is refused: audited out, it would have no approved amount while the unit's node keeps
    /// one.
    void deleteRecords(const QString& tableName, const QList<int>& ids) override
    {
        // All rows are checked before any is deleted, so one refused row refuses the whole
        // request. With ids 4 and 7, where 7 is the total row, the exception names row 7 and row 4
        // stays too.
        for (const VelaRecord& row : this->findRecords(tableName, ids)) {
            if (row.table().isSelfName(ptnSummary) &&
                valueIfPresent(row, pfnGrossRateTypeID).toInt() == kTotalGrossRateType)
                throw QuillException(QStringLiteral("费用汇总第 %1 行是单位工程的总造价，不能删除").arg(row.id()));
        }
        Base::deleteRecords(tableName, ids);
    }

    // Not set up until doAfterOpenModel() has run.
    VelaModel getLMMDetailTmpModel() override { return m_lmmDetailModel; }
    QString getLMMDetailText() override { return m_lmmDetailText; }
    void setLMMDetailText(QString text) override { m_lmmDetailText = std::move(text); }

    // Loaded on first use and then kept. The install path and region are read at that moment, so a
    // later change of either has no effect on a model already loaded. If loading gives an empty
    // model, the next call tries again.
    VelaModel getTransSSSDModel() override
    {
        if (!m_transModel) {
            const IQuillContextService* context = this->getContextService();
            const QString file =
                QuillInstallPathUtils::findTarnFile(context->getInstallPath(), context->getRegionName(),
                                                    QStringLiteral("VelaFiles/TransSSSD/TransSSSD.VELA"));
            m_transModel = QuillShareVelaUtils::loadVelaModel(file, kLoadPlain);
        }
        return m_transModel;
    }

    VelaDatabase getTransSSSDDatabase() override
    {
        // One file holds both databases: a bill estimate takes pdnBQEstiDB, and every other type
        // takes pdnNormEstiDB.
        return getTransSSSDModel().find(this->getEstiType() == EstiType::Bill ? pdnBQEstiDB : pdnNormEstiDB);
    }

    int getTransSSSDFlag() override { return m_transFlag; }
    void setTransSSSDFlag(int flag) override { m_transFlag = flag; }

    /// The undo step is completed also when the restore fails.
    void restoreDeletedRecords() override
    {
        // Must be declared before the restore, since it fires on leaving the scope, whether by
        // return or by exception.
        const auto complete = qScopeGuard([this] { this->m_bracket.completeUndoStep(); });
        this->m_bracket.restore();
    }

    // Gives no file type, whereas the settlement units override this and pass one through
    // editorModel().
    VelaModel getSSEditModel() override { return m_editorModel.ofJob(*this); }
    void resetSSEditModel() override { m_editorModel.reset(); }

    ITarnJobProjectServicePlugin* getTarnJobProjectServicePlugin() override
    {
        return this->template pluginAs<ITarnJobProjectServicePlugin>();
    }

protected:
    // The base goes first, as the detail model is initialised from the project model that has just
    // been opened.
    void doAfterOpenModel() override
    {
        Base::doAfterOpenModel();
        TarnLMMDetailUtils::initLMMDetailTmpModel(m_lmmDetailModel, this->getProjModel());
    }

    QString getProjLogFileName(const QString& modelFile) override
    {
        return TarnUtils::getTarnLogFileName(Base::getProjLogFileName(modelFile));
    }

    // Protected, because the settlement subclass asks it for a model of a particular file type.
    TarnSSEditModel m_editorModel;

private:
    VelaModel m_lmmDetailModel;
    QString m_lmmDetailText;
    VelaModel m_transModel;
    int m_transFlag = kNoFlag;
};
