#pragma once

#include "QuillBidProjectReader.h"
#include "TarnReaderCommon.h"

class IQuillServiceFacade;

/// The arguments of a bid reader's read.
struct TarnBidReadRequest
{
    QString path;
    IQuillBidDataProvider** provider;
    QString& error;
    bool& upgraded;
    QuillReadFlags flags;
};

/// What the bid readers of all modules have in common. The reads are the framework's, and throw when they leave no
/// provider. It borrows the reader that holds it and the facade.
class TarnBidReadSteps : public TarnReaderCommon
{
public:
    TarnBidReadSteps(QuillBaseBidProjectReader& reader, IQuillServiceFacade* facade, ITarnNewJobService* hookHost);

    QuillBaseBidProjectReader& reader() const { return m_reader; }
    IQuillServiceFacade* facade() const { return m_facade; }

    /// Reads a plain project that is to become an audit, or one side of one.
    IQuillBidDataProvider& readSource(const TarnBidReadRequest& request);
    IQuillBidDataProvider& readAudit(const TarnBidReadRequest& request);
    /// Reads a file that is none of this module's business.
    void readOther(const TarnBidReadRequest& request);

    /// Turns the plain project that the reader has just read into an audit project.
    void buildAudit(IQuillBidDataProvider& provider, TarnProductType product);

    /// Carries a stale editor copy into the current plain templates; `prepare` gets its provider first.
    void upgradeSSEditData(const IQuillBidDataProvider& audit,
                           const std::function<void(IQuillBidDataProvider&)>& prepare = {});

    /// Upgrades the audit project that the reader has just read, unless it is current, and gives the reader the result.
    void upgradeAuditData(IQuillBidDataProvider& audit, TarnProductType product);

    /// Keeps a copy of the project's model files as they are now, in place of an earlier one.
    void copyToTempDataProvider(const IQuillBidDataProvider& source);
    /// That copy; null before the first.
    IQuillBidDataProvider* oldFileSet() const { return m_oldFileSet.get(); }

    static void syncTarnModelToBid(const VelaRecord& node, const VelaModel& unit, TarnProductType product);
    static void removeEditorFolderEntries(QStringList& files);

private:
    IQuillBidDataProvider& frameworkRead(const TarnBidReadRequest& request, QuillReadFlags flags);

    QuillBaseBidProjectReader& m_reader;
    IQuillServiceFacade* m_facade;
    std::unique_ptr<IQuillBidDataProvider> m_oldFileSet;
};
