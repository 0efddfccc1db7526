/*
 * Writes each text to the debug log before passing it to the one handler held here, so a question
 * is logged before its answer is awaited; parent, button group and rich-text flag are ignored.
 */
#include "WexaMessageBox.h"

#include "QuillDebugLogUtils.h"

namespace {
IWexaMessageHandler* installedHandler = nullptr;
}

void WexaMessageBox::setHandler(IWexaMessageHandler* handler)
{
    installedHandler = handler;
}

void WexaMessageBox::tip(const QString& text, QObject*, bool)
{
    QuillDebugLogUtils::getInstance()->log(text, "WexaMessageBox::tip");
    if (installedHandler)
        installedHandler->tip(text);
}

int WexaMessageBox::confirm(const QString& text, int, QObject*, bool)
{
    QuillDebugLogUtils::getInstance()->log(text, "WexaMessageBox::confirm");
    return installedHandler && installedHandler->confirm(text) ? kYes : kNo;
}
