#pragma once

#include "IQuillProjectWriter.h"

class QuillJobProjectWriter : public IQuillJobProjectWriter
{
public:
    void writeJobProject(const QString& path, IQuillJobDataProvider* provider, VelaModel unit, VelaModel config,
                         VelaModel funcData, const QString& password, QuillWriteFlags flags) override;
};

class QuillBidProjectWriter : public IQuillBidProjectWriter
{
public:
    void writeBidProject(const QString& path, IQuillBidDataProvider* provider, VelaModel bid, VelaModel config,
                         VelaModel funcData, const QString& password, QuillWriteFlags flags) override;
};
