#pragma once

// A model on its way from the source to a file: read as declared, brought into its form, then built.

#include "TemplateSource.h"
#include "VelaModel.h"

#include <QJsonArray>

struct TableLayout;

struct FieldLayout
{
    /// Where a declared field appears.
    enum class Side {
        Both,      ///< in the plain form, and with its twin in the audit form
        Own,       ///< in the audit form, without a twin
        Submitted, ///< as a twin and in the audit row
        AuditRow,  ///< in the audit row
    };

    QString name;
    VelaFieldKind kind = VelaFieldKind::Data;
    VelaDataType type = VelaDataType::Integer;
    Side side = Side::Both;
    bool isRequired = false;
    QString expression{};
    QList<VelaEnumCaption> captions{};

    QString masterTable{};
    QString masterDatabase{};
    bool isOwnedByMaster = false;

    std::shared_ptr<TableLayout> nested{};
};

struct TableLayout
{
    QString nameSpace;
    QString name;
    QString fullName;
    QString secondName;
    VelaTableKind kind = VelaTableKind::Rows;
    /// The key comes first, except in a property table, which has none.
    std::vector<FieldLayout> fields;
    QJsonArray rows;

    bool hasTwins = false;
    bool isAudited = false;
    bool isCopied = false;
    QStringList lackingFields;
};

struct DatabaseLayout
{
    QString name;
    std::vector<TableLayout> tables;
};

struct ModelLayout
{
    std::vector<DatabaseLayout> databases;
    QMap<QString, QString> variables;
};

ModelLayout readLayout(const TemplateSource& source, const Statement& model, const Traits& traits);

/// Turns a layout as declared into the plain form or, with the trait "audit", into the audit form.
void deriveForm(ModelLayout& layout, const Traits& traits);

VelaModel buildModel(const ModelLayout& layout);
