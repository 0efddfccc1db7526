#pragma once

#include "TarnYSBidDataProvider.h"
#include "TarnYSBidProjectReaderWriter.h"

class TarnBEBidDataProvider : public TarnYSBidDataProvider
{};

/// Makes audit projects of estimates, and reads a budget as the plain project that it is.
class TarnBEBidProjectReader : public TarnYSBidProjectReader, public virtual ITarnBEBidProjectReader
{
public:
    using TarnYSBidProjectReader::TarnYSBidProjectReader;

protected:
    TarnProductType getProductType() const override { return TarnProductType::Estimate; }

    bool isReadableFile(const QString& path) const override
    {
        return QuillFileExtUtils::isPexo6File(path) || QuillFileExtUtils::isPexo5File(path);
    }
};
