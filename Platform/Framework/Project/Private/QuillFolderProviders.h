#pragma once

// The parts of a project that lie beside its model files. They follow their project's provider to its present folder.

#include "IQuillDataProvider.h"

class QuillInfoPricesProvider : public IQuillInfoPricesProvider
{
public:
    explicit QuillInfoPricesProvider(const IQuillDataProvider& project) : m_project(project) {}

    VelaModel getInfoPricesModel(int projectID, const QString& key) override;
    QString getInfoPricesText(int projectID, const QString& key) override;
    void setInfoPrices(int projectID, const QString& key, VelaModel model, const QString& text) override;

private:
    QString fileOf(int projectID, const QString& key, const char* extension) const;

    const IQuillDataProvider& m_project;
};

class QuillIndexDataProvider : public IQuillIndexDataProvider
{
public:
    explicit QuillIndexDataProvider(const IQuillDataProvider& project) : m_project(project) {}

    QString getIndexPath() const override;
    QString getIndexModelFile() const override;
    void init(IQuillContextService* context) override;
    VelaModel getIndexModel() override { return m_model; }

private:
    const IQuillDataProvider& m_project;
    VelaModel m_model;
};
