#pragma once

#include "QuillBaseDataProvider.h"

#include <functional>
#include <vector>

/// Told of each unit node that turns out to have no file while a project is being opened.
using QuillBidOpenEvent = std::function<void(const VelaRecord& node)>;

class QuillBaseBidDataProvider : public QuillBaseDataProvider, public virtual IQuillBidDataProvider
{
public:
    QuillBaseBidDataProvider();
    ~QuillBaseBidDataProvider() override;

    /// Chooses, of the paths of all files of the folder, those that go into the package `name`.
    virtual QStringList filesFilter(const QString& name, QStringList& files);
    /// The folder of the files that came from other budget products; empty when the provider knows of none.
    virtual QString getQuillFilesPath() { return {}; }
    virtual QString getQuillBidFilePath() { return {}; }

    /// For the next load only.
    void setOnBidOpenEvent(QuillBidOpenEvent event) { m_onBidOpen = std::move(event); }

    void setWorkPath(const QString& path) override;
    /// Both loads throw for a bid that has no root node or whose nodes form a cycle.
    bool loadFromFile(const QString& file) override;
    bool loadFromPath(const QString& path) override;
    void saveToFile(const QString& file, const QString& displayPath, bool isBackup) override;

    QString getBidFile() const override;
    QuillIniFile* getBidConfigIni() override { return configIni(); }
    IQuillIndexDataProvider* getIndexDataProvider() override;
    VelaModel getReadOnlyBidModel() override;
    void closeReadOnlyBidModel() override { m_readOnlyBid = {}; }

    int getJobCount() override;
    IQuillJobFileInfo* getJobFileInfos(int index) override;
    IQuillJobFileInfo* findJobFileInfo(int nodeID) override;
    IQuillJobFileInfo* getBidEditorFile() override;
    IQuillJobFileInfo* createJobFile(int nodeID) override;
    IQuillJobFileInfo* createBidEditorFile(int nodeID) override;
    IQuillJobFileInfo* createBuildingEditorFile(int nodeID) override;
    void deleteJobFile(int nodeID) override;

    QString getNodeIdentValue(int nodeID, const QString& key) const override;
    void setNodeIdentValue(int nodeID, const QString& key, const QString& value) override;
    QString getNodeTemplateHashIdent(int nodeID) const override;
    void setNodeClassificationID(int nodeID, const QString& id) override;
    void setNodeTemplateHash(int nodeID, const QString& hash) override;
    void setNodeTemplateHashIdent(int nodeID, const QString& ident) override;

protected:
    virtual bool checkJobFileExist(const VelaRecord& node);

private:
    class FileInfo;

    bool openBid(const QString& project);
    void forgetBid();
    std::vector<std::unique_ptr<FileInfo>>& files();
    std::vector<FileInfo*> filesOf(NodeType type);
    FileInfo* findFile(int nodeID);
    FileInfo* registerFile(NodeType type, int nodeID);

    QuillBidOpenEvent m_onBidOpen;
    VelaModel m_readOnlyBid;
    bool m_filesListed = false;
    std::vector<std::unique_ptr<FileInfo>> m_files;
    std::unique_ptr<IQuillIndexDataProvider> m_index;
};

/// The budget product's provider.
class QuillBidDataProvider : public QuillBaseBidDataProvider
{};

/// Loads a project file into a new provider, which the caller owns; null when the file holds no construction project.
template <typename Provider>
IQuillBidDataProvider* createBidDataProviderOf(const QString& file, const QuillBidOpenEvent& event,
                                               const QString& password)
{
    auto provider = std::make_unique<Provider>();
    provider->setPassWord(password);
    provider->setOnBidOpenEvent(event);
    return provider->loadFromFile(file) ? provider.release() : nullptr;
}
