#pragma once

// Real models and project files for tests, made from the installed templates and descriptions.

#include "ITarnContextService.h"
#include "QuillContextService.h"
#include "TestSupport.h"

#include <QJsonObject>

/// A host's context over the build's own installation.
class TestContext : public QuillContextService, public ITarnContextService
{
public:
    explicit TestContext(const QString& region = {}, const QString& installPath = testInstallPath());
    static QString testInstallPath();

    ITarnProgressForm* getProgressForm() override { return progressForm; }
    ITarnProgressForm* progressForm = nullptr;
};

/// Parses JSON text; bad text throws.
QJsonObject json(const QByteArray& text);

/// A model of the ident's template whose business database is filled from `tables`: {"FBFXBQItem": [{…}], …}.
VelaModel plainModel(const QString& ident, const QJsonObject& tables = {}, QuillModule module = QuillModule::Budget,
                     int generation = 6);
VelaModel auditModel(const QString& ident, const QJsonObject& tables = {}, QuillModule module = QuillModule::Budget,
                     int generation = 6);

/// The description Samples/<name>.json.
QJsonObject sample(const QString& name);

/// Packs a description into a new working folder and returns the file.
QString packed(const QJsonObject& description, const QString& fileName, QuillModule module = QuillModule::Budget);
