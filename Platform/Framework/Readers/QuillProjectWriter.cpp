#include "QuillProjectWriter.h"

#include "QuillVelaUtils.h"

namespace {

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
    saveIfGiven(unit, provider->getJobVelaFile());
    saveRestAndPack(path, provider, config, funcData, password, flags);
}

void QuillBidProjectWriter::writeBidProject(const QString& path, IQuillBidDataProvider* provider, VelaModel bid,
                                            VelaModel config, VelaModel funcData, const QString& password,
                                            QuillWriteFlags flags)
{
    saveIfGiven(bid, provider->getBidFile());
    saveRestAndPack(path, provider, config, funcData, password, flags);
}
