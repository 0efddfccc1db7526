#pragma once

#include "TarnYSJobDataProvider.h"
#include "TarnYSJobProjectReaderWriter.h"

class TarnBEJobDataProvider : public TarnYSJobDataProvider
{
public:
    using TarnYSJobDataProvider::TarnYSJobDataProvider;
};

/// An estimate's units are a budget's, so what it makes of a stand-alone unit is a budget audit.
class TarnBEJobProjectReader : public TarnYSJobProjectReader, public virtual ITarnBEJobProjectReader
{
public:
    using TarnYSJobProjectReader::TarnYSJobProjectReader;
};
