#pragma once

#include "IQuillServiceContainer.h"
#include "QuillRegionPlugin.h"
#include "VelaView.h"

/// Keeps the `ResourceDetail` rows of the temporary model in step with the row that holds them.
class QuillTempRescourceTableObserver : public VelaViewObserver
{
public:
    void recordChanged(const VelaRecord& record, const QSet<QString>& fields) override;

protected:
    /// Adds the fields that the details share with their row.
    virtual void dealOtherFields(QSet<QString>& fields);
};

/// Carries edits of the temporary model to the units' resources.
class QuillBidResourceTempModelTrigger : public VelaAfterUpdateFieldImpl
{
public:
    explicit QuillBidResourceTempModelTrigger(IQuillBidMarketPriceService* marketPrices) : m_marketPrices(marketPrices)
    {}
    ~QuillBidResourceTempModelTrigger() override;
    Q_DISABLE_COPY_MOVE(QuillBidResourceTempModelTrigger)

    /// Once.
    void attach(const VelaTable& resources);
    void afterUpdateField(VelaField& field, bool formulaChanged) override;

protected:
    /// Adds the fields that are carried besides the market rate.
    virtual void getSyncFields(QStringList& fields);
    /// The caller owns it.
    virtual QuillTempRescourceTableObserver* createTableObserver();

private:
    IQuillBidMarketPriceService* m_marketPrices;
    QList<VelaFieldSchema> m_watched;
    VelaView m_view;
    std::unique_ptr<QuillTempRescourceTableObserver> m_observer;
};

class QuillBidResourceService : public QuillSubService,
                                public IQuillBidResourceService,
                                private IQuillBidMarketPriceService
{
public:
    explicit QuillBidResourceService(IQuillBidProjectService* bid) : QuillSubService(bid), m_bid(bid) {}

    /// Finds the temporary model's template.
    void init();

    VelaModel getTempModel() override;
    void invalidate() override { m_stale = true; }
    IQuillBidMarketPriceService* getMarketPriceService() override { return this; }

protected:
    /// The caller owns it.
    virtual QuillBidResourceTempModelTrigger* createTempModelTrigger();
    /// Called before the temporary model gets its rows.
    virtual void addAuditFieldsToTempModel(VelaModel) {}

private:
    void setResourceValue(int nodeID, int resID, const QString& field, const QVariant& value) override;

    IQuillBidProjectService* m_bid;
    QString m_templateFile;
    VelaModel m_tempModel;
    std::unique_ptr<QuillBidResourceTempModelTrigger> m_trigger;
    bool m_stale = true;
};
