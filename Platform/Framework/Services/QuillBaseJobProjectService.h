#pragma once

#include "IQuillDataProvider.h"
#include "QuillProjectService.h"

class QuillBaseJobProjectService : public QuillProjectService,
                                   public virtual IQuillJobProjectService,
                                   private IQuillJobInfo
{
public:
    QuillBaseJobProjectService(IQuillServiceFacade* facade, IQuillContextService* context, IQuillProjectService* owner,
                               INimbBizServiveRegionPluginFacade* regionFacade, VelaRecord node);

    /// For the job service.
    void open(QuillProviderPtr<IQuillJobDataProvider> provider, VelaModel unit, const QString& localFilePath,
              bool isNewProject);

    IQuillProjectService* getOwner() override { return m_owner; }
    void save(const QString& path) override;

    void saveModel() override;
    IQuillBidProjectService* getBidProjectService() override;
    VelaRecord getBidNodeRecord() override { return m_node; }
    int getID() override;
    IQuillJobDataProvider* getJobProvider() override { return m_provider.get(); }
    void setJobProvider(IQuillJobDataProvider* provider) override;
    IQuillJobInfo* getJobInfo() override { return this; }
    int getEstiType() override;
    int getJobServiceMode() override { return m_mode; }
    void setJobServiceMode(int mode) override { m_mode = mode; }

    /// A budget unit has no handlers of its own.
    void attachTriggers() override {}
    void detachTriggers() override {}

protected:
    IQuillDataProvider* dataProvider() override { return m_provider.get(); }
    QString modelFile() override { return m_provider->getJobVelaFile(); }

    /// The work of saveToJob(); `addFiles` is called on the new project's provider just before that is packed.
    void writeAsJob(const QString& path, bool keepPassword, VelaModel model,
                    const std::function<void(IQuillJobDataProvider&)>& addFiles);

private:
    /// A unit of a bid has the bid's.
    QString getPassWord();
    QString getInfoPricesKey() const override;
    int getVATMode() const override;
    void write(const QString& path, IQuillJobDataProvider& provider, const VelaModel& unit, const VelaModel& funcData);

    IQuillProjectService* const m_owner;
    const VelaRecord m_node;
    QuillProviderPtr<IQuillJobDataProvider> m_provider;
    int m_mode = QuillJobServiceMode::Normal;
};

/// The budget product's units need nothing more.
using QuillJobProjectService = QuillBaseJobProjectService;

/// Gives `target`, in which the unit has the ID `targetID`, the unit's template idents and market prices.
void copyJobIdentification(IQuillJobProjectService& job, IQuillJobDataProvider& target, int targetID);
