/*
 * Writes an auditing basis into a model-file folder and reads one back as comparable text. A basis
 * is a model of documents and of their uses by nodes, with the document files in a folder beside
 * it. addBasis fills model and files from a list of uses, and basisOf joins the two again,
 * starting from the files found.
 */
#pragma once

#include "QuillVelaUtils.h"
#include "TarnBasisfileUtils.h"
#include "TestServices.h"

struct BasisUse
{
    QString name;
    QByteArray content; ///< a document without content gets no file
    int nodeID;
};

/// Gives a model-file folder a basis with these documents.
inline void addBasis(const QString& folder, const QList<BasisUse>& uses)
{
    // Starts from the installed model rather than from a basis the folder may already have, so one
    // call should list all the uses.
    const VelaModel basis = QuillShareVelaUtils::loadVelaModel(
        TestContext::testInstallPath() + "/Tarn/Core/VelaFiles/" + c_sAuditingBasisFileVela, kLoadPlain);
    const auto append = [](const VelaTable& table, const QString& field, const QVariant& value) {
        const VelaRecord row = table.newRecord();
        row.setValue(field, value);
        table.append(row);
        // The row is returned after it was appended, so callers can read its ID or set further
        // fields.
        return row;
    };
    for (const auto& [name, content, nodeID] : uses) {
        const VelaTable documents = TarnBasisfileUtils::documentsOf(basis);
        VelaRecord document = documents.locate(pfnDescription, name);
        // Uses with the same name share one document: a.pdf for nodes 7 and 2 gives one document
        // row and two detail rows.
        if (!document)
            document = append(documents, pfnDescription, name);
        append(TarnBasisfileUtils::detailsOf(basis), pfnAuditingBasisID, document.id()).setValue(pfnBidNodeID, nodeID);
        if (!content.isEmpty())
            writeFile(TarnBasisfileUtils::getBasisFilePath(folder) + name, content);
    }
    TarnBasisfileUtils::saveTempModel(folder, basis);
}

/// "name|content|nodes" for each document file of the folder's basis.
inline QStringList basisOf(const QString& folder)
{
    const VelaModel basis = TarnBasisfileUtils::getExsitBasisFileModel(folder, c_sAuditingBasisFileVela);
    QStringList files;
    findFiles(TarnBasisfileUtils::getBasisFilePath(folder), "*.pdf", files);
    // Each document is expected to have its file, so a basis with a use without content fails
    // here.
    EXPECT_EQ(TarnBasisfileUtils::documentsOf(basis).recordCount(), files.size());

    QStringList lines;
    for (const QString& file : files) {
        const VelaRecord document =
            TarnBasisfileUtils::documentsOf(basis).locate(pfnDescription, extractFileName(file));
        QStringList nodes;
        // A file without a document row is looked up under -1, which avoids asking a null record
        // for its ID.
        for (const VelaRecord& use :
             TarnBasisfileUtils::detailsOf(basis).findAll(pfnAuditingBasisID, document ? document.id() : -1))
            nodes << use.asString(pfnBidNodeID);
        lines << extractFileName(file) + '|' + readFile(file) + '|' + nodes.join(',');
    }
    return lines;
}
