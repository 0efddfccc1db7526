#include "QuillBidDataProvider.h"

#include "NimbZipFile.h"
#include "QuillConfigKeys.h"
#include "QuillException.h"
#include "QuillFolderProviders.h"
#include "QuillVelaUtils.h"
#include "VelaView.h"

#include <QDir>

namespace {

/// Every step that walks a bid counts on a tree with a root.
void checkTree(const VelaTable& nodes, const QString& project)
{
    if (!nodes.hasField(pfnNodeType) || !findNode(nodes, NodeType::Project))
        throw QuillException(project + QStringLiteral(": the bid has no root node"));
    try {
        recordsInTreeOrder(nodes);
    } catch (const VelaException& exception) {
        throw QuillException(project + QStringLiteral(": the bid's nodes are no tree: ") + exception.message());
    }
    // The amount of a node that hangs nowhere, or below a unit, would not reach the project's total.
    const VelaRecord root = findNode(nodes, NodeType::Project);
    for (const VelaRecord& node : nodes.records()) {
        const VelaRecord parent = node.masterRecord(pfnPID);
        if (node != root && (!parent || ownsModelFile(nodeType(parent))))
            throw QuillException(
                QStringLiteral("%1: node %2 lies in no building and not in the project").arg(project).arg(node.id()));
    }
}

} // namespace

class QuillBaseBidDataProvider::FileInfo : public IQuillJobFileInfo
{
public:
    FileInfo(NodeType type, int nodeID, QString folder) : m_type(type), m_nodeID(nodeID), m_folder(std::move(folder)) {}

    int getNodeID() const override { return m_nodeID; }
    QString getFilePath() const override { return m_folder + getNodeModelFileName(m_type, m_nodeID); }
    NodeType type() const { return m_type; }
    void setType(NodeType type) { m_type = type; }

private:
    NodeType m_type;
    int m_nodeID;
    QString m_folder;
};

QuillBaseBidDataProvider::QuillBaseBidDataProvider()
    : QuillBaseDataProvider(c_sSNTemplate), m_index(std::make_unique<QuillIndexDataProvider>(*this))
{}

QuillBaseBidDataProvider::~QuillBaseBidDataProvider() = default;

void QuillBaseBidDataProvider::setWorkPath(const QString& path)
{
    QuillBaseDataProvider::setWorkPath(path);
    forgetBid();
}

void QuillBaseBidDataProvider::forgetBid()
{
    m_readOnlyBid = {};
    m_filesListed = false;
    m_files.clear();
}

bool QuillBaseBidDataProvider::loadFromFile(const QString& file)
{
    forgetBid();
    unpack(file, kConstructionProject);
    return openBid(file);
}

bool QuillBaseBidDataProvider::loadFromPath(const QString& path)
{
    setWorkPath(path);
    return openBid(path);
}

bool QuillBaseBidDataProvider::openBid(const QString& project)
{
    const QuillBidOpenEvent onMissingFile = std::exchange(m_onBidOpen, {});
    if (!fileExists(getBidFile()))
        return false;
    const VelaTable nodes = businessTable(getReadOnlyBidModel(), ptnBidNode);
    checkTree(nodes, project);
    files();
    for (const VelaRecord& node : nodes.records()) {
        if (onMissingFile && nodeType(node) == NodeType::Unit && !checkJobFileExist(node))
            onMissingFile(node);
    }
    return true;
}

bool QuillBaseBidDataProvider::checkJobFileExist(const VelaRecord& node)
{
    const IQuillJobFileInfo* file = findJobFileInfo(node.id());
    return file && fileExists(file->getFilePath());
}

QStringList QuillBaseBidDataProvider::filesFilter(const QString&, QStringList& files)
{
    return files;
}

void QuillBaseBidDataProvider::saveToFile(const QString& file, const QString&, bool isBackup)
{
    prepareToPack(file, kConstructionProject);
    const QDir folder(getWorkPath());
    QStringList paths = findFilesRecursively(folder.absolutePath());
    NimbZipFile package;
    for (const QString& path : filesFilter(file, paths))
        package.addFile(folder.relativeFilePath(path), path);
    savePackage(package, file, isBackup);
}

QString QuillBaseBidDataProvider::getBidFile() const
{
    return getVelaFilesPath() + CBidFile;
}

IQuillIndexDataProvider* QuillBaseBidDataProvider::getIndexDataProvider()
{
    return m_index.get();
}

VelaModel QuillBaseBidDataProvider::getReadOnlyBidModel()
{
    if (!m_readOnlyBid)
        m_readOnlyBid = QuillShareVelaUtils::loadIfExists(getBidFile(), kLoadSource);
    return m_readOnlyBid;
}

std::vector<std::unique_ptr<QuillBaseBidDataProvider::FileInfo>>& QuillBaseBidDataProvider::files()
{
    if (!m_filesListed && getReadOnlyBidModel()) {
        m_filesListed = true;
        for (const VelaRecord& node : businessTable(m_readOnlyBid, ptnBidNode).records()) {
            if (ownsModelFile(nodeType(node)))
                registerFile(nodeType(node), node.id());
        }
    }
    return m_files;
}

std::vector<QuillBaseBidDataProvider::FileInfo*> QuillBaseBidDataProvider::filesOf(NodeType type)
{
    std::vector<FileInfo*> found;
    for (const auto& file : files()) {
        if (file->type() == type)
            found.push_back(file.get());
    }
    return found;
}

QuillBaseBidDataProvider::FileInfo* QuillBaseBidDataProvider::findFile(int nodeID)
{
    const auto found = std::ranges::find(files(), nodeID, &FileInfo::getNodeID);
    return found == m_files.end() ? nullptr : found->get();
}

QuillBaseBidDataProvider::FileInfo* QuillBaseBidDataProvider::registerFile(NodeType type, int nodeID)
{
    if (FileInfo* known = findFile(nodeID)) {
        known->setType(type);
        return known;
    }
    return m_files.emplace_back(std::make_unique<FileInfo>(type, nodeID, getVelaFilesPath())).get();
}

int QuillBaseBidDataProvider::getJobCount()
{
    return static_cast<int>(filesOf(NodeType::Unit).size());
}

IQuillJobFileInfo* QuillBaseBidDataProvider::getJobFileInfos(int index)
{
    return filesOf(NodeType::Unit).at(index);
}

IQuillJobFileInfo* QuillBaseBidDataProvider::findJobFileInfo(int nodeID)
{
    return findFile(nodeID);
}

IQuillJobFileInfo* QuillBaseBidDataProvider::getBidEditorFile()
{
    const std::vector<FileInfo*> editors = filesOf(NodeType::BidEditor);
    return editors.empty() ? nullptr : editors.front();
}

IQuillJobFileInfo* QuillBaseBidDataProvider::createJobFile(int nodeID)
{
    return registerFile(NodeType::Unit, nodeID);
}

IQuillJobFileInfo* QuillBaseBidDataProvider::createBidEditorFile(int nodeID)
{
    return registerFile(NodeType::BidEditor, nodeID);
}

IQuillJobFileInfo* QuillBaseBidDataProvider::createBuildingEditorFile(int nodeID)
{
    return registerFile(NodeType::BuildingEditor, nodeID);
}

void QuillBaseBidDataProvider::deleteJobFile(int nodeID)
{
    if (const FileInfo* file = findFile(nodeID))
        deleteFile(file->getFilePath());
    std::erase_if(m_files, [nodeID](const auto& file) { return file->getNodeID() == nodeID; });
    configIni()->eraseSection(QString::number(nodeID));
}

QString QuillBaseBidDataProvider::getNodeIdentValue(int nodeID, const QString& key) const
{
    return configIni()->readString(QString::number(nodeID), key);
}

void QuillBaseBidDataProvider::setNodeIdentValue(int nodeID, const QString& key, const QString& value)
{
    configIni()->writeString(QString::number(nodeID), key, value);
}

QString QuillBaseBidDataProvider::getNodeTemplateHashIdent(int nodeID) const
{
    return getNodeIdentValue(nodeID, QuillConfigKey::TemplateHashIdent);
}

void QuillBaseBidDataProvider::setNodeClassificationID(int nodeID, const QString& id)
{
    setNodeIdentValue(nodeID, QuillConfigKey::ClassificationID, id);
}

void QuillBaseBidDataProvider::setNodeTemplateHash(int nodeID, const QString& hash)
{
    setNodeIdentValue(nodeID, QuillConfigKey::TemplateHash, hash);
}

void QuillBaseBidDataProvider::setNodeTemplateHashIdent(int nodeID, const QString& ident)
{
    setNodeIdentValue(nodeID, QuillConfigKey::TemplateHashIdent, ident);
}
