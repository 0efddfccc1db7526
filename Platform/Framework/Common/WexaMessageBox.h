#pragma once

#include <QString>

class QObject;

/// How the host shows a message and asks a question. It is called on the main thread only.
class IWexaMessageHandler
{
public:
    virtual ~IWexaMessageHandler() = default;
    virtual void tip(const QString& text) = 0;
    /// True for yes.
    virtual bool confirm(const QString& text) = 0;
};

/// Without a handler, messages go to the debug log and every answer is no.
class WexaMessageBox
{
public:
    static constexpr int kYesNoButtons = 0;
    static constexpr int kYes = 0x4000;
    static constexpr int kNo = 0x10000;

    /// The handler is borrowed until another one, or null, is installed.
    static void setHandler(IWexaMessageHandler* handler);

    static void tip(const QString& text, QObject* parent = nullptr, bool richText = false);
    static int confirm(const QString& text, int buttonGroup = kYesNoButtons, QObject* parent = nullptr,
                       bool richText = false);
};
