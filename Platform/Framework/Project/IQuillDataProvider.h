#pragma once

// A data provider stands for one unpacked project folder:
//
//   Overview.ini                 what the project is (QuillProjectOverview)
//   VelaFiles/Bid.VELA           a construction project's bid, and a file per unit (getNodeModelFileName)
//   VelaFiles/Quill.VELA         or the model of a stand-alone unit project
//   VelaFiles/FuncData.VELA, CConfigFileName
//   VelaFiles/CConfigIniName     idents and hashes: section `c_sSNTemplate` for the bid or the stand-alone unit,
//                                and a section named by its ID for each node that has a model file
//   VelaFiles/EditorSHFile/      of an audit project: the submitted side, itself a plain project folder
//   Index/c_sTempIndexModel      a construction project's index model
//
// The template hash and its ident say which plain template a model was made from; an audit project also stores the
// hashes of its audit templates (`c_sINTarnBidHashValue`, and `c_sINTarnHash` for the same ident).
// Folder paths end with a separator. Whatever fails throws. The configuration ini is safe from any thread; nothing
// else is locked.

#include "QuillFileUtils.h"

class IQuillContextService;

/// The content of Overview.ini.
struct QuillProjectOverview
{
    QuillModule module = QuillModule::Budget;
    bool isAudit = false;
    bool isStandAlone = false; ///< a unit project rather than a construction project
    QString region;

    /// Of a project folder; a folder without the file gives the values above.
    static QuillProjectOverview read(const QString& workPath);
    /// Of a project file, without unpacking it.
    static QuillProjectOverview readFromPackage(const QString& file, const QString& password);
    void write(const QString& workPath) const;
};

/// The market prices that a unit was priced with, kept in the project folder.
class IQuillInfoPricesProvider
{
public:
    virtual ~IQuillInfoPricesProvider() = default;
    /// Empty when there are none.
    virtual VelaModel getInfoPricesModel(int projectID, const QString& key) = 0;
    virtual QString getInfoPricesText(int projectID, const QString& key) = 0;
    virtual void setInfoPrices(int projectID, const QString& key, VelaModel model, const QString& text) = 0;
};

class IQuillIndexDataProvider
{
public:
    virtual ~IQuillIndexDataProvider() = default;
    virtual QString getIndexPath() const = 0;
    virtual QString getIndexModelFile() const = 0;
    /// Loads the index model, or makes it from the installed template when the project has none.
    virtual void init(IQuillContextService* context) = 0;
    virtual VelaModel getIndexModel() = 0;
};

class IQuillJobFileInfo
{
public:
    virtual ~IQuillJobFileInfo() = default;
    virtual int getNodeID() const = 0;
    virtual QString getFilePath() const = 0;
};

class IQuillDataProvider
{
public:
    virtual ~IQuillDataProvider() = default;

    /// A provider starts with an empty working folder of its own, which it removes when it is destroyed.
    virtual QString getWorkPath() const = 0;
    /// Turns to an existing folder instead, which it removes only after setOwnWorkPath(true).
    virtual void setWorkPath(const QString& path) = 0;
    virtual void setOwnWorkPath(bool owns) = 0;
    virtual QString getVelaFilesPath() const = 0;
    virtual QString getFuncDataFile() const = 0;
    virtual QString getConfigFile() const = 0;

    virtual QString getPassWord() const = 0;
    virtual void setPassWord(const QString& password) = 0;
    virtual QString getRegion() const = 0;
    virtual void setRegion(const QString& region) = 0;
    virtual bool isDataChanged() const = 0;
    virtual void setDataChanged(bool changed) = 0;

    /// Values of this project's own section of the configuration ini.
    virtual QString getIdentValue(const QString& key) const = 0;
    virtual void setIdentValue(const QString& key, const QString& value) = 0;
    virtual QString getClassificationID() const = 0;
    virtual void setClassificationID(const QString& id) = 0;
    virtual QString getTemplateHash() const = 0;
    virtual void setTemplateHash(const QString& hash) = 0;
    virtual QString getTemplateHashIdent() const = 0;
    virtual void setTemplateHashIdent(const QString& ident) = 0;

    virtual IQuillInfoPricesProvider* getInfoPricesProvider() = 0;

    /// Unpacks a project file into the working folder. False when it holds no project of this provider's kind.
    virtual bool loadFromFile(const QString& file) = 0;
    /// Packs the working folder as it stands; models in memory are the caller's to save first. `displayPath` is the
    /// name under which the user knows the project. Overview.ini is brought in step with the file's extension.
    virtual void saveToFile(const QString& file, const QString& displayPath, bool isBackup) = 0;
};

class IQuillBidDataProvider : public virtual IQuillDataProvider
{
public:
    /// Turns to an unpacked project. False when the folder holds no bid.
    virtual bool loadFromPath(const QString& path) = 0;

    virtual QString getBidFile() const = 0;
    virtual QuillIniFile* getBidConfigIni() = 0;
    virtual IQuillIndexDataProvider* getIndexDataProvider() = 0;
    /// Loaded on first use; empty when the bid file is missing.
    virtual VelaModel getReadOnlyBidModel() = 0;
    virtual void closeReadOnlyBidModel() = 0;

    /// The provider knows a file for every node of the bid file that owns one, whether the file exists or not, and
    /// for those created since. It owns the file infos. The count and the index cover unit projects only.
    virtual int getJobCount() = 0;
    virtual IQuillJobFileInfo* getJobFileInfos(int index) = 0;
    /// Of a unit or an editor unit; null for a node that it knows no file for.
    virtual IQuillJobFileInfo* findJobFileInfo(int nodeID) = 0;
    virtual IQuillJobFileInfo* getBidEditorFile() = 0;
    /// They register the name; the caller writes the file.
    virtual IQuillJobFileInfo* createJobFile(int nodeID) = 0;
    virtual IQuillJobFileInfo* createBidEditorFile(int nodeID) = 0;
    virtual IQuillJobFileInfo* createBuildingEditorFile(int nodeID) = 0;
    /// Removes the node's file, its file info and its section of the configuration ini.
    virtual void deleteJobFile(int nodeID) = 0;

    virtual QString getNodeIdentValue(int nodeID, const QString& key) const = 0;
    virtual void setNodeIdentValue(int nodeID, const QString& key, const QString& value) = 0;
    virtual QString getNodeTemplateHashIdent(int nodeID) const = 0;
    virtual void setNodeClassificationID(int nodeID, const QString& id) = 0;
    virtual void setNodeTemplateHash(int nodeID, const QString& hash) = 0;
    virtual void setNodeTemplateHashIdent(int nodeID, const QString& ident) = 0;
};

class IQuillJobDataProvider : public virtual IQuillDataProvider
{
public:
    static constexpr int kStandAlone = -1; ///< the job ID of a unit that belongs to no bid

    virtual QString getJobVelaName() const = 0;
    virtual void setJobVelaName(const QString& name) = 0;
    virtual QString getJobVelaFile() const = 0;
    virtual QuillIniFile* getConfigIni() = 0;
    /// A unit of a bid borrows these two from the bid's provider.
    virtual void setConfigIni(QuillIniFile* ini) = 0;
    virtual void setInfoPricesProvider(IQuillInfoPricesProvider* provider) = 0;
    virtual QString getFuncDataHash() const = 0;
    virtual void setFuncDataHash(const QString& hash) = 0;
};

/// A provider for one unit of a bid, on the bid's folder, configuration ini, prices and region. `bid` must outlive it.
/// Null for a node that the bid knows no file for.
std::unique_ptr<IQuillJobDataProvider> openNodeDataProvider(IQuillBidDataProvider& bid, int nodeID);
