#pragma once

#include "CommandLine.h"
#include "Console.h"
#include "ITarnServiceFacade.h"
#include "QuillContextService.h"

/// The folder of the templates, found from the program's own.
QString installationPath();

/// The audit layer, loaded at run time, with all that a host gives it. Whatever the facade makes must go before it.
class AuditLayer
{
public:
    AuditLayer(const Arguments& arguments, QuillModule module, const QString& region);

    IQuillServiceFacade& facade() const { return *m_module; }

private:
    class Context : public QuillContextService, public ITarnContextService
    {
    public:
        Context(const QString& region, ITarnProgressForm& form);
        ITarnProgressForm* getProgressForm() override { return &m_form; }

    private:
        ITarnProgressForm& m_form;
    };

    Console m_console;
    Context m_context;
    NimbPluginFacades m_pluginFacades;
    std::unique_ptr<ITarnServiceFacade> m_root;
    IQuillServiceFacade* m_module = nullptr;
};
