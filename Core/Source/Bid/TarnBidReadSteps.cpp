/*
 * Carries the reads, builds and upgrades that bid readers share. The reads run the framework's
 * code and leave the model in the reader; buildAudit or upgradeAuditData then take it from there,
 * work on it and put the result back. A read therefore has to come before either of them. The
 * editor copy is upgraded apart from this, from its own folder and back into its own file, without
 * touching the reader's models.
 */
#include "TarnBidReadSteps.h"

#include "IQuillUpdateService.h"
#include "QuillVelaUtils.h"
#include "TarnBidSyncUtils.h"
#include "TarnModelBuilder.h"
#include "TarnProjectFolders.h"

TarnBidReadSteps::TarnBidReadSteps(QuillBaseBidProjectReader& reader, IQuillServiceFacade* facade,
                                   ITarnNewJobService* hookHost)
    : TarnReaderCommon(reader, hookHost), m_reader(reader), m_facade(facade)
{}

IQuillBidDataProvider& TarnBidReadSteps::frameworkRead(const TarnBidReadRequest& request, QuillReadFlags flags)
{
    // The flags are a copy, so the caller's request keeps its own setting.
    flags.showProgress = true;
    // The qualified name runs the framework's read itself. A plain call to a virtual read would
    // end in the module's override, which would call itself if it had come here from there.
    m_reader.QuillBaseBidProjectReader::read(request.path, request.provider, request.error, request.upgraded, flags);
    // A request may come without a place for the provider; that is treated like a read that left
    // none.
    return providerOfRead(request.provider ? *request.provider : nullptr);
}

IQuillBidDataProvider& TarnBidReadSteps::readSource(const TarnBidReadRequest& request)
{
    // Takes over two of the caller's flags; the others fall back to their defaults, whatever the
    // request says.
    return frameworkRead(request, {.checkLibraries = request.flags.checkLibraries, .upgrade = request.flags.upgrade});
}

IQuillBidDataProvider& TarnBidReadSteps::readAudit(const TarnBidReadRequest& request)
{
    return frameworkRead(request, request.flags);
}

void TarnBidReadSteps::readOther(const TarnBidReadRequest& request)
{
    QuillReadFlags flags = request.flags;
    flags.forEditing = true;
    frameworkRead(request, flags);
}

void TarnBidReadSteps::buildAudit(IQuillBidDataProvider& provider, TarnProductType product)
{
    m_reader.setOldModel({});
    VelaModel bid = m_reader.getBidModel();
    // Stops before the builder runs, while the reader still holds the bid that was read.
    refuseAuditAsPlainSource(m_reader.getFileName(), provider, bid);
    VelaModel funcData = m_reader.getNewFuncDataModel();
    execBidModelBuilder(bid, funcData, &provider, hookHost(), m_reader.getContextService(), product, projectName,
                        transData, m_reader.getFileName(), progress.form());
    m_reader.setBidModel(bid);
    m_reader.setNewFuncDataModel(funcData);
    markAsAudit(provider, product);
}

void TarnBidReadSteps::upgradeSSEditData(const IQuillBidDataProvider& audit,
                                         const std::function<void(IQuillBidDataProvider&)>& prepare)
{
    const QString folder = editorFolderOf(audit);
    // Nothing is done for a project without an editor copy, or for one that is current.
    if (!directoryExists(folder) || !m_reader.checkProjectNeedUpdate(folder))
        return;
    QuillBidDataProvider editor;
    editor.setWorkPath(folder);
    const VelaModel bid = editor.getReadOnlyBidModel();
    if (!bid)
        return;

    // Runs before the update service is made on this provider, so the service starts from the
    // prepared state.
    if (prepare)
        prepare(editor);
    const std::unique_ptr<IQuillUpdateService> service = m_reader.createPlainUpdateService(&editor);
    // An options table without a bid type leaves the service with the type it has.
    if (const VelaPropTable options = optionsOf(bid, ptnBidOption); options.hasField(pfnBidType))
        service->setBidType(static_cast<QuillBidType>(options.asInteger(pfnBidType)));
    service->setPopupProgressForm(progress.form());
    service->updateBid();
    QuillVelaUtils::saveModelToFile(service->getNewProjModel(), editor.getBidFile());
}

void TarnBidReadSteps::upgradeAuditData(IQuillBidDataProvider& audit, TarnProductType product)
{
    // Whatever its hashes say, a generation-4 project is a plain one by now.
    if (!QuillFileExtUtils::isTarn4File(m_reader.getFileName()) &&
        !m_reader.checkProjectNeedUpdate(audit.getWorkPath()))
        return;
    // The old file set is null unless copyToTempDataProvider was called earlier on these steps.
    const std::unique_ptr<IQuillUpdateService> service =
        createAuditUpdateService(audit, product, oldFileSet(), m_reader.getBidModel(), m_reader.getNewFuncDataModel());
    // The provider is marked as changed just when the update reports success, but the reader takes
    // the service's models in both cases.
    if (service->updateBid())
        audit.setDataChanged(true);
    m_reader.setBidModel(service->getNewProjModel());
    m_reader.setNewFuncDataModel(service->getNewFuncDataModel());
}

void TarnBidReadSteps::copyToTempDataProvider(const IQuillBidDataProvider& source)
{
    // Destroys the provider of an earlier copy, so a pointer got from oldFileSet before this call
    // must not be used after it.
    m_oldFileSet = std::make_unique<QuillBidDataProvider>();
    QuillFileUtils::copyDirectory(source.getVelaFilesPath(), m_oldFileSet->getWorkPath());
}

void TarnBidReadSteps::syncTarnModelToBid(const VelaRecord& node, const VelaModel& unit, TarnProductType product)
{
    TarnBidSyncUtils::syncTarnModelToBidWithoutBidService(node, unit, {}, {}, QuillJobToBidType::Rebuild, product);
}

void TarnBidReadSteps::removeEditorFolderEntries(QStringList& files)
{
    const auto isInEditorFolder = [](const QString& file) { return file.contains(c_sEditorSHFile); };
    // remove_if moves the kept entries to the front in their order, and erase cuts off the rest:
    // of three files with the second in the editor folder, the first and third remain.
    files.erase(std::remove_if(files.begin(), files.end(), isInEditorFolder), files.end());
}
