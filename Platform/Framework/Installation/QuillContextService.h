#pragma once

#include "IQuillContextService.h"

#include <memory>

/// A context over an installation folder; a host derives its own from it.
class QuillContextService : public virtual IQuillContextService
{
public:
    explicit QuillContextService(const QString& installPath, const QString& regionName = {});
    ~QuillContextService() override;

    QString getInstallPath() const override;
    QString getRegionName() const override;
    IQuillRegionConfigs* getRegionConfigs(const QString& englishRegion) override;
    IQuillLibraryRegistry* getLibraryRegistry() override;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
