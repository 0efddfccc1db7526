#pragma once

#include "TarnYSBidProjectService.h"

class TarnBEBidProjectService : public TarnYSBidProjectService, public virtual ITarnBEBidProjectService
{
public:
    using TarnYSBidProjectService::TarnYSBidProjectService;

    IQuillProjectServicePlugin* createServicePlugin() override;

    ITarnBEBidProjectServicePlugin* getBEBidProjectServicePlugin() override;
    void fillForeignEquipmentDetail(VelaRecord record) override;

private:
    /// The folder of the classification's first library; empty when there is none.
    QString getLibraryBaseDir();
    /// Empty when none is installed for the project's way of pricing.
    VelaModel loadCalculatorTemplate();

    VelaModel m_calculatorTemplate;
};
