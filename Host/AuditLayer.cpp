/*
 * Loads the audit library at run time and gets from it the facade of one module. The constructor
 * reads the user options, starts the engine with the template folder, and then asks the root
 * facade for the module's own. The root is handed a pointer to the context, and the context refers
 * to the console, so the order in which the header declares these members must stay.
 */
#include "AuditLayer.h"

#include "QuillFileUtils.h"
#include "QuillIniCfgFile.h"
#include "QuillInstallPathUtils.h"
#include "TarnExports.h"

#include <QCoreApplication>
#include <QLibrary>

namespace {

QString besideProgram(const QString& relativePath)
{
    // The program's folder comes resolved, without links, so its parent is a plain path too.
    return normalizedPath(QCoreApplication::applicationDirPath() + "/../" + relativePath);
}

template <typename Function>
Function* resolve(QLibrary& library, const char* name)
{
    // Nothing loads the library explicitly; the first lookup does, so a library that cannot be
    // loaded also ends in this exception.
    const QFunctionPointer address = library.resolve(name);
    if (!address)
        throw NimbException(library.errorString());
    return reinterpret_cast<Function*>(address);
}

IQuillServiceFacade* moduleFacade(ITarnServiceFacade& root, QuillModule module, NimbPluginFacades* pluginFacades)
{
    if (module == QuillModule::Settlement)
        return root.getJSServiceFacade(pluginFacades);
    if (module == QuillModule::Estimate)
        return root.getBEServiceFacade(pluginFacades);
    // Reached for every module but the two above, the default budget among them.
    return root.getYSServiceFacade(pluginFacades);
}

} // namespace

QString installationPath()
{
    return besideProgram(QStringLiteral("share/tarn"));
}

AuditLayer::Context::Context(const QString& region, ITarnProgressForm& form)
    : QuillContextService(installationPath(), QuillStrUtils::getEnglishRegion(region)), m_form(form)
{}

AuditLayer::AuditLayer(const Arguments& arguments, QuillModule module, const QString& region)
    : m_console(arguments.answerYes), m_context(region, m_console)
{
    QuillIniCfgFile::instance()->load(arguments.optionsFile);

    // The library stays loaded until the process ends.
    QLibrary library(besideProgram(QStringLiteral("lib/libtarn.so")));
    resolve<decltype(initEngine)>(library, "initEngine")(installationPath());
    m_root.reset(resolve<decltype(getTarnServiceFacade)>(library, "getTarnServiceFacade")(&m_context));
    m_module = moduleFacade(*m_root, module, &m_pluginFacades);
}
