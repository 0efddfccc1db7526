#pragma once

// What a host gives the layer, for tests that call it in their own process.

#include "ITarnContextService.h"
#include "WexaMessageBox.h"

#include <algorithm>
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

/// The bar as a user sees it: a begin starts it again and an end hides it, by whichever interface they come, and
/// every figure is noted, however it is sent.
class TestBarForm : public TestProgressForm
{
public:
    void beginProgress(const QString& task) override
    {
        TestProgressForm::beginProgress(task);
        calls << "restart";
        m_shown = 0;
    }
    void updateProgress(const QString& text, int percentage) override { setStepProgress(text, percentage); }
    void endProgress() override
    {
        TestProgressForm::endProgress();
        calls << "hide";
    }
    void restartProgress(const QString& task) override { beginProgress(task); }
    void setStepProgress(const QString& text, int percentage) override
    {
        TestProgressForm::setStepProgress(text, percentage);
        figures << percentage;
        m_shown = percentage;
    }
    void hideProgress() override { endProgress(); }
    /// Where the bar stands, as a host's does.
    int currentPercentage() override
    {
        return TestProgressForm::currentPercentage() == kNotShown ? kNotShown : m_shown;
    }

    /// What a user of one command would object to, one line each: a bar that goes back, starts again, reaches its end
    /// more than once or never, or stays shown. Empty for a bar that only grows from one start to one end.
    QStringList faults() const
    {
        QStringList found;
        if (!std::ranges::is_sorted(figures))
            found << "goes back";
        if (figures.count(kEnd) != 1)
            found << QString("reaches %1 %2 times").arg(kEnd).arg(figures.count(kEnd));
        if (calls.count("restart") != 1)
            found << QString("starts %1 times").arg(calls.count("restart"));
        if (calls.count("hide") != 1 || calls.last() != "hide")
            found << QString("is hidden %1 times, last after %2")
                         .arg(calls.count("hide"))
                         .arg(calls.value(calls.size() - 1));
        return found;
    }
    /// For a failure message.
    std::string story() const { return calls.join(" | ").toStdString(); }

    QList<int> figures;

private:
    static constexpr int kEnd = 100;
    int m_shown = 0;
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
