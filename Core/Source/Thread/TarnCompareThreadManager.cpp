/*
 * Wraps each compare task in a TarnCompareThread, hands it over to the base manager, and shows
 * progress with one fixed text and the base's figure.
 */
#include "TarnCompareThreadManager.h"

#include "TarnBidModelBuilder.h"
#include "TarnCompareThread.h"

void TarnCompareThreadManager::addThread(const QString& submittedFile, TarnUnitTask task)
{
    adopt(std::make_unique<TarnCompareThread>(this, submittedFile, std::move(task)));
}

void TarnCompareThreadManager::updateProgress()
{
    owner()->setStepProgress(QStringLiteral("正在处理单位工程..."), unitsFigure());
}
