#pragma once

#include "QuillBidDataProvider.h"
#include "QuillProjectReader.h"

class QuillBaseBidProjectReader : public QuillProjectReader, public virtual IQuillBidProjectReader
{
public:
    using QuillProjectReader::QuillProjectReader;

    void read(const QString& path, IQuillBidDataProvider** provider, QString& error, bool& upgraded,
              QuillReadFlags flags) override;
    void readFromPath(const QString& path, IQuillBidDataProvider** provider, QString& error) override;

    VelaModel getBidModel() override { return m_bidModel; }
    VelaModel getNewFuncDataModel() override { return m_funcDataModel; }
    void setBidModel(VelaModel model) override { m_bidModel = std::move(model); }
    void setNewFuncDataModel(VelaModel model) override { m_funcDataModel = std::move(model); }

protected:
    /// Called before anything is done to an audit project that will be upgraded. It may change the project's files.
    virtual void copyToTempDataProvider(IQuillBidDataProvider* /*source*/) {}
    /// The three makers of a provider answer null when there is no construction project; the caller owns the result.
    virtual IQuillBidDataProvider* createBidDataProvider(const QString& file, const QuillBidOpenEvent& event,
                                                         const QString& password);
    virtual IQuillBidDataProvider* loadBidDataProviderFromPath(const QString& path);
    /// Called with the service that is about to carry the project into the current templates.
    virtual void queryUpdateServicePlugin(IQuillUpdateService*) {}
    /// Called for each unit that the service has carried.
    virtual void syncTarnModelToBid(VelaRecord node, VelaModel unit);
    /// Unit files that belong to no node get a warning. This takes out of the files found those that are known to
    /// belong elsewhere.
    virtual void removeEditorFolderEntries(QStringList& /*files*/) {}
    virtual IQuillBidDataProvider* loadAuditBidDataProviderFromPath(const QString& path);

    VelaModel m_bidModel;

private:
    void readProject(const QString& path, IQuillBidDataProvider** provider, QString& error,
                     const std::function<IQuillBidDataProvider*()>& open,
                     const std::function<void(IQuillBidDataProvider&)>& upgrade);
    bool upgradeIfNeeded(IQuillBidDataProvider& provider, QuillReadFlags flags);
    void carryIntoCurrentTemplates(IQuillBidDataProvider& provider, QuillReadFlags flags);
    void loadMissingModels(IQuillBidDataProvider& provider);
    void warnOfStrayUnitFiles(IQuillBidDataProvider& provider, QString& error);
};

using JorvBidProjectReader = QuillBaseBidProjectReader; ///< the settlement product's

/// The budget product's reader.
class QuillBidProjectReader : public QuillBaseBidProjectReader
{
public:
    using QuillBaseBidProjectReader::QuillBaseBidProjectReader;
};
