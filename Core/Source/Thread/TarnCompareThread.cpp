/*
 * Builds one audit unit in a worker thread by one of three routes, chosen by which files of the
 * pair exist. With both files, the approved one is built first and the submitted one is merged
 * into it; with one file, a plain model is built and then adapted to its side. All routes read the
 * same `m_task`, which supplies the node, product, context and optional hook host.
 */
#include "TarnCompareThread.h"

#include "IQuillContextService.h"
#include "ITarnNewJobService.h"
#include "NimbFileUtils.h"
#include "QuillVelaUtils.h"
#include "TarnAuditingDBUtils.h"
#include "TarnDynamicCalcUtils.h"
#include "TarnJobModelBuilder.h"
#include "TarnModelBuilder.h"
#include "TarnUtils.h"
#include "VelaScopes.h"

#include <algorithm>

TarnCompareThread::TarnCompareThread(TarnTransitionThreadManager* manager, QString submittedFile, TarnUnitTask task)
    : TarnTransitionThread(manager, std::move(task)), m_submittedFile(std::move(submittedFile))
{}

qint64 TarnCompareThread::getEstimateSize() const
{
    // The larger file counts in full and half of the submitted one is added: 100 MB submitted
    // against 60 MB approved gives 100 + 50 = 150 MB, and against 200 MB approved it gives 200 +
    // 50 = 250 MB.
    const qint64 submitted = fileSize(m_submittedFile);
    return std::max(submitted, fileSize(approvedFile())) + submitted / 2;
}

VelaModel TarnCompareThread::doTransition()
{
    if (fileExists(m_submittedFile) && fileExists(approvedFile()))
        return buildContrastJobModel();
    // An empty submitted path marks a unit of the approved side alone, as addThread requires, so
    // the path decides here and not the file.
    return m_submittedFile.isEmpty() ? buildSDOnlyJobModel() : buildSSOnlyJobModel();
}

VelaModel TarnCompareThread::buildDBJobModel() const
{
    VelaModel source = QuillShareVelaUtils::loadVelaModel(approvedFile(), kLoadSource);
    TarnDBJobModelBuilder builder(m_task.hookHost, m_task.context, m_task.product, m_task.transData, progressForm(),
                                  {});
    builder.setBidNodeRecord(m_task.node);
    // The after hook is held back because the unit is only half done; buildContrastJobModel fires
    // it once the submitted side is merged in.
    VelaModel unit = builder.buildModel(source, {.templateForEditing = false, .fireAfterHook = false});
    unit.fetchCommand();
    return unit;
}

VelaModel TarnCompareThread::buildPlainJobModel(const QString& file, bool copySS) const
{
    VelaModel source = QuillShareVelaUtils::loadVelaModel(file, kLoadSource);
    TarnJobModelBuilder builder(m_task.hookHost, m_task.context, m_task.product, m_task.transData, {}, progressForm(),
                                {});
    builder.setBidNodeRecord(m_task.node);
    return builder.buildModel(source, {.copySS = copySS, .templateForEditing = false});
}

VelaModel TarnCompareThread::buildContrastJobModel() const
{
    VelaModel unit = buildDBJobModel();
    const VelaModel submitted = QuillShareVelaUtils::loadVelaModel(m_submittedFile, kLoadSource);
    // The merge empties the handle that it is given, and the hook still needs the model.
    VelaModel submittedHandle = submitted;
    execContrastAuditModelBuilder(unit, submittedHandle, m_task.context, m_task.hookHost, m_task.product, {});
    if (m_task.hookHost)
        m_task.hookHost->onAfterBuildJobModel(m_task.node, submitted, unit, m_task.product);
    unit.fetchCommand();
    return unit;
}

VelaModel TarnCompareThread::buildSDOnlyJobModel() const
{
    // `copySS` is off, so the approved rows are not taken over as submitted ones.
    VelaModel unit = buildPlainJobModel(approvedFile(), kApprovedSideOnly);
    TarnUtils::setProjTransData(m_task.transData, m_task.product, unit, {});
    TarnDynamicCalcUtils::copySDPrefixFromSDModel(unit, unit);
    TarnDynamicCalcUtils::batchSetLockRate(unit, unit, TarnDynamicCalcUtils::kLockAsApproved);

    // The loading state lasts until the function returns, so it covers all the writes below.
    const VelaLoadStateScope loading(unit);
    const VelaDatabase business = unit.find(dbnBusinessDB);
    TarnResourceUtils::findEmptyRecord(business);
    TarnUtils::addSHInfo(business, m_task.context->getInstallPath());
    TarnAuditingDBUtils::batchInsAuditingDetailRec(unit);
    return unit;
}

VelaModel TarnCompareThread::buildSSOnlyJobModel() const
{
    constexpr int kUnitNameInfoID = 1002;

    // The rows are first taken as both sides; clearing the approved values below then leaves the
    // submitted side alone.
    VelaModel unit = buildPlainJobModel(m_submittedFile, kWithSubmittedSide);
    {
        // The block ends both scopes before the unit name is written.
        const VelaLoadStateScope loading(unit);
        VelaUpdateScope update(unit);
        if (TarnAuditingDBHTUtils::getjobJSHTType(unit) == kWithinContract)
            TarnAuditingDBHTUtils::clearAuditingHTData(unit);
        QStringList cleared;
        QStringList referenced;
        // The names are collected once, before anything is cleared, so both clearing steps work
        // from the same answer of the plug-ins.
        getClearTableNames(cleared, referenced);
        clearApprovedValues(unit, cleared);
        clearReferencingTables(unit, referenced);
        update.commit();
    }
    // The unit takes its name from the bid node and not from the submitted file.
    setIfPresent(businessTable(unit, ptnProjectInfo).findByID(kUnitNameInfoID), pfnContent,
                 m_task.node.asString(pfnNodeName));
    return unit;
}
