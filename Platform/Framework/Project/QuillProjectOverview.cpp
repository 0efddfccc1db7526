#include "IQuillDataProvider.h"

#include "NimbStrUtils.h"
#include "NimbZipFile.h"

namespace {

const QString kSection = QStringLiteral("Project");
const QString kModule = QStringLiteral("Module");
const QString kIsAudit = QStringLiteral("IsAudit");
const QString kIsStandAloneKey = QStringLiteral("IsStandAlone");
const QString kRegion = QStringLiteral("Region");

} // namespace

QuillProjectOverview QuillProjectOverview::read(const QString& workPath)
{
    const QuillIniFile ini(includeTrailingPathDelimiter(workPath) + c_sOverViewFileName);
    return {.module = moduleOfCode(ini.readString(kSection, kModule)).value_or(QuillModule::Budget),
            .isAudit = ini.readBool(kSection, kIsAudit, false),
            .isStandAlone = ini.readBool(kSection, kIsStandAloneKey, false),
            .region = ini.readString(kSection, kRegion)};
}

QuillProjectOverview QuillProjectOverview::readFromPackage(const QString& file, const QString& password)
{
    const QString folder = makeWorkingFolder();
    writeFile(folder + c_sOverViewFileName, NimbZipFile::readItem(file, c_sOverViewFileName, password));
    QuillProjectOverview overview = read(folder);
    deleteTree(folder);
    return overview;
}

void QuillProjectOverview::write(const QString& workPath) const
{
    QuillIniFile ini(includeTrailingPathDelimiter(workPath) + c_sOverViewFileName);
    const QuillIniFileUpdateLocker update(&ini);
    ini.writeString(kSection, kModule, moduleCode(module));
    ini.writeString(kSection, kIsAudit, boolToStr(isAudit, true));
    ini.writeString(kSection, kIsStandAloneKey, boolToStr(isStandAlone, true));
    ini.writeString(kSection, kRegion, region);
}
