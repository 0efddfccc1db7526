#include "TarnJSBidProjectReader.h"

#include "TarnBasisfileUtils.h"
#include "TarnBidContrastRead.h"
#include "TarnJSBidDataProvider.h"
#include "TarnUtils.h"

namespace {

/// A settlement brings the documents that its author attached, and has pair rules of its own.
class TarnJSBidContrastRead : public TarnBidContrastRead
{
public:
    using TarnBidContrastRead::TarnBidContrastRead;

private:
    void checkBid(const VelaModel&) const override {}

    void keepMore(const IQuillBidDataProvider& submitted, const QString& tempFolder) const override
    {
        TarnBasisfileUtils::copyEditorBasis(submitted.getWorkPath(), tempFolder);
    }

    void installMore(const QString& tempFolder, const QString& editorFolder) const override
    {
        TarnBasisfileUtils::copyEditorBasis(tempFolder, editorFolder);
    }

    bool acceptsPair(const TarnSides<VelaModel>& bids,
                     const TarnSides<const IQuillBidDataProvider*>& providers) const override
    {
        return m_steps.acceptsPair(bids, *providers.approved, moduleCode(QuillModule::Settlement));
    }
};

} // namespace

void TarnJSBidProjectReader::read(const QString& path, IQuillBidDataProvider** provider, QString& error, bool& upgraded,
                                  QuillReadFlags flags)
{
    const TarnBidReadRequest request{path, provider, error, upgraded, flags};
    if (QuillFileExtUtils::isJorv6File(path) || QuillFileExtUtils::isJorv5File(path))
        generateAudit(request);
    else if (QuillFileExtUtils::isTarn6File(path) || QuillFileExtUtils::isTarn5File(path))
        openAudit(request);
    else
        m_steps.readOther(request);
}

void TarnJSBidProjectReader::generateAudit(const TarnBidReadRequest& request)
{
    const auto shown = beginReadProgress(request.flags.showProgress);
    m_steps.progress.workUntil(TarnReadSteps::PlainDataRead);
    IQuillBidDataProvider& provider = m_steps.readSource(request);
    stepReadProgress(TarnReadSteps::PlainDataRead);
    TarnUtils::deleteLogFile(provider.getVelaFilesPath());
    m_steps.progress.workUntil(TarnReadSteps::Done);
    m_steps.buildAudit(provider, getProductType());
    stepReadProgress(TarnReadSteps::Done);
}

void TarnJSBidProjectReader::openAudit(const TarnBidReadRequest& request)
{
    m_steps.openAudit(
        request.flags.upgrade, [&] { m_steps.readAudit(request); },
        [&] { m_steps.upgradeSSEditData(**request.provider); },
        [&] { m_steps.upgradeAuditData(**request.provider, getProductType()); });
}

void TarnJSBidProjectReader::readContrast(const QString& submittedPath, const QString& approvedPath,
                                          IQuillBidDataProvider** provider, QString& error, bool& upgraded,
                                          ITarnBidMatchForm* matchForm, bool& accepted, QuillReadFlags flags)
{
    TarnJSBidContrastRead contrast(m_steps, getProductType(), "TarnJSBidProjectReader::readContrast");
    if (!contrast.run(submittedPath, {approvedPath, provider, error, upgraded, flags}, matchForm))
        accepted = false;
}

IQuillBidDataProvider* TarnJSBidProjectReader::createBidDataProvider(const QString& file,
                                                                     const QuillBidOpenEvent& event,
                                                                     const QString& password)
{
    return createBidDataProviderOf<TarnJSBidDataProvider>(file, event, password);
}

IQuillBidDataProvider* TarnJSBidProjectReader::loadAuditBidDataProviderFromPath(const QString& path)
{
    return loadTarnJSBidDataProviderFromPath(path);
}
