#pragma once

#include "QuillJobDataProvider.h"

class TarnYSJobDataProvider : public QuillJobDataProvider
{
public:
    using QuillJobDataProvider::QuillJobDataProvider;

    void saveToFile(const QString& file, const QString& displayPath, bool isBackup) override;

protected:
    /// Leaves the audit basis out when its option is off, which holds for one save only.
    void filterPackedFiles(NimbZipFile* package) override;
};
