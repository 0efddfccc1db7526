#pragma once

#include "IQuillProjectService.h"

/// What a bid model says of its own kind. A model that does not say gives empty values.
class QuillBidInfo : public IQuillBidInfo
{
public:
    explicit QuillBidInfo(VelaModel bid = {}) : m_bid(std::move(bid)) {}

    VelaModel getBidModel() const override { return m_bid; }
    QString getRegionName() const override { return option(pfnRegion).toString(); }
    int getBidType() const override { return option(pfnBidType).toInt(); }
    QString getClassificationID() const override { return option(pfnBidClassificationID).toString(); }
    QString getDisplayClassificationID() const override { return option(pfnDisplayBidClassificationID).toString(); }

private:
    QVariant option(const QString& field) const { return valueIfPresent(optionsOf(m_bid, ptnBidOption), field); }

    VelaModel m_bid;
};
