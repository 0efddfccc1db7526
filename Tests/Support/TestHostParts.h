#pragma once

// What a host gives the layer, for tests that call it in their own process.

#include "ITarnContextService.h"
#include "WexaMessageBox.h"

#include <functional>

/// Notes the calls that only a reader makes: "restart", each step's percentage, and "hide".
class TestProgressForm : public ITarnProgressForm
{
public:
    void beginProgress(const QString&) override { m_percentage = 0; }
    void updateProgress(const QString&, int) override {}
    void endProgress() override { m_percentage = kNotShown; }
    int currentPercentage() override { return m_percentage; }

    void restartProgress(const QString& task) override
    {
        beginProgress(task);
        calls << "restart";
    }
    void setStepProgress(const QString& text, int percentage) override
    {
        calls << QString("%1 %2").arg(percentage).arg(text);
    }
    void hideProgress() override
    {
        endProgress();
        calls << "hide";
    }

    QStringList calls;

private:
    int m_percentage = kNotShown;
};

/// The message box for as long as it lives. A question is noted with a question mark after it.
class TestMessageBox : public IWexaMessageHandler
{
public:
    explicit TestMessageBox(bool answer = false) : m_answer(answer) { WexaMessageBox::setHandler(this); }
    ~TestMessageBox() override { WexaMessageBox::setHandler(nullptr); }

    void tip(const QString& text) override { shown << text; }
    bool confirm(const QString& text) override
    {
        shown << text + '?';
        return m_answer;
    }

    QStringList shown;

private:
    bool m_answer;
};

/// A plug-in library that is shown every service which is offered to it, and may put itself on the service's lists.
template <typename Kind = INimbServicePluginFacade>
class TestPluginFacade : public Kind
{
public:
    explicit TestPluginFacade(std::function<void(INimbService*)> onService) : m_onService(std::move(onService)) {}

    INimbServicePlugin* createServicePlugin(INimbService* service, INimbService*) override
    {
        m_onService(service);
        return nullptr;
    }

private:
    std::function<void(INimbService*)> m_onService;
};
