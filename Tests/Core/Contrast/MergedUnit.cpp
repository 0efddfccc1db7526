/*
 * Builds an audit from a pair of unit tables and renders its links as text a test can compare. The
 * constructor makes a plain model of each side, starts the audit from the approved tables and
 * merges the submitted model into it. The match switches go through the shared configuration
 * instance, so they reach every reader of it until the destructor loads an empty path.
 */
#include "MergedUnit.h"

#include "NimbFileUtils.h"
#include "QuillIniCfgFile.h"
#include "TarnModelBuilder.h"

MergedUnit::MergedUnit(const TestPair& tables, const QString& ident, ITarnNewJobService* hookHost, QuillModule module)
    : submitted(plainModel(ident, tables.submitted, module)), approved(plainModel(ident, tables.approved, module)),
      audit(auditModel(ident, tables.approved, module))
{
    TestContext context;
    // A merge that succeeds empties the handle it is given, so it gets its own and the member
    // stays usable for faults().
    VelaModel submittedHandle = submitted;
    execContrastAuditModelBuilder(audit, submittedHandle, &context, hookHost, module, {});
}

VelaRecord MergedUnit::partner(const QString& tableName, int submittedID) const
{
    return table(tableName).locate(linkFieldOf(table(tableName)), submittedID);
}

std::string MergedUnit::layout(const QString& tableName) const
{
    QStringList rows;
    for (const VelaRecord& row : table(tableName).records()) {
        const QString link = row.asString(linkFieldOf(row.table()));
        if (row.asBoolean(pfnIsRealDel))
            rows.append('+' + link);
        else
            rows.append(QString::number(row.id()) + (link.isEmpty() ? QString() : '=' + link));
    }
    return rows.join(' ').toStdString();
}

MatchSwitches::MatchSwitches(const QByteArray& lines)
{
    const QString file = makeWorkingFolder() + "options.ini";
    writeFile(file, "[FileCompare]\n" + lines);
    QuillIniCfgFile::instance()->load(file);
}

MatchSwitches::~MatchSwitches()
{
    QuillIniCfgFile::instance()->load({});
}
