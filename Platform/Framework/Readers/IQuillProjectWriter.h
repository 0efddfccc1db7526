#pragma once

// A writer saves the models that it is given into the provider's folder and packs that folder. An empty model handle
// leaves its file as it stands. After a failure an existing file at `path` is as it was.

#include "IQuillDataProvider.h"

struct QuillWriteFlags
{
    bool saveFuncData = true;
    bool saveConfig = true;
    bool isBackup = false; ///< the project still counts as changed afterwards
};

class IQuillJobProjectWriter
{
public:
    virtual ~IQuillJobProjectWriter() = default;
    virtual void writeJobProject(const QString& path, IQuillJobDataProvider* provider, VelaModel unit, VelaModel config,
                                 VelaModel funcData, const QString& password, QuillWriteFlags flags) = 0;
};

class IQuillBidProjectWriter
{
public:
    virtual ~IQuillBidProjectWriter() = default;
    /// Unit models that are open are the caller's to save first.
    virtual void writeBidProject(const QString& path, IQuillBidDataProvider* provider, VelaModel bid, VelaModel config,
                                 VelaModel funcData, const QString& password, QuillWriteFlags flags) = 0;
};
