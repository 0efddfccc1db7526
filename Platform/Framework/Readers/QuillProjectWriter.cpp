#include "QuillProjectWriter.h"

#include "NimbFileUtils.h"
#include "QuillVelaUtils.h"

namespace {

/// What is written into the working folder on the way is part of writing `path`: a failure there is told as one to
/// write `path`, for the system's reason.
template <typename Write>
void writingTo(const QString& path, Write&& write)
{
    try {
        write();
    } catch (const NimbWriteFailure& failure) {
        if (failure.path() == path)
            throw;
        throw NimbWriteFailure(path, failure.cause(), NimbFileRole::Output, failure.systemError());
    }
}

void saveIfGiven(const VelaModel& model, const QString& file)
{
    if (model)
        QuillVelaUtils::saveModelToFile(model, file);
}

void saveRestAndPack(const QString& path, IQuillDataProvider* provider, const VelaModel& config,
                     const VelaModel& funcData, const QString& password, QuillWriteFlags flags)
{
    if (flags.saveConfig)
        saveIfGiven(config, provider->getConfigFile());
    if (flags.saveFuncData)
        saveIfGiven(funcData, provider->getFuncDataFile());
    provider->setPassWord(password);
    provider->saveToFile(path, path, flags.isBackup);
}

} // namespace

void QuillJobProjectWriter::writeJobProject(const QString& path, IQuillJobDataProvider* provider, VelaModel unit,
                                            VelaModel config, VelaModel funcData, const QString& password,
                                            QuillWriteFlags flags)
{
    writingTo(path, [&] {
        saveIfGiven(unit, provider->getJobVelaFile());
        saveRestAndPack(path, provider, config, funcData, password, flags);
    });
}

void QuillBidProjectWriter::writeBidProject(const QString& path, IQuillBidDataProvider* provider, VelaModel bid,
                                            VelaModel config, VelaModel funcData, const QString& password,
                                            QuillWriteFlags flags)
{
    writingTo(path, [&] {
        saveIfGiven(bid, provider->getBidFile());
        saveRestAndPack(path, provider, config, funcData, password, flags);
    });
}
