#pragma once

#include "QuillBidDataProvider.h"

class TarnYSBidDataProvider : public QuillBidDataProvider
{
public:
    /// Leaves the audit basis out when its option is off, which holds for one save only.
    QStringList filesFilter(const QString& name, QStringList& files) override;
    void saveToFile(const QString& file, const QString& displayPath, bool isBackup) override;
    /// Creates the folder.
    QString getQuillFilesPath() override;
    QString getQuillBidFilePath() override;

protected:
    bool checkJobFileExist(const VelaRecord& node) override;
};

/// True for a unit node that says itself that it has no model file.
bool isUnitWithoutModel(const VelaRecord& node);

// The caller owns the provider; null means that there is no construction project.
IQuillBidDataProvider* createBidDataProvider(const QString& file, const QuillBidOpenEvent& event,
                                             const QString& password);
IQuillBidDataProvider* loadTarnYSBidDataProviderFromPath(const QString& path);
/// The same for a provider of any module; the outcome goes to the debug log under the name `function`.
IQuillBidDataProvider* loadProviderFromPath(std::unique_ptr<IQuillBidDataProvider> provider, const QString& path,
                                            const char* function);
