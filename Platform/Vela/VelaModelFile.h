#pragma once

#include "VelaModel.h"

/// Model files: self-describing, versioned CBOR in a zstd frame with a checksum.
/// Content that is damaged or makes no sense, and a file that cannot be read, are VelaExceptions; those about a file
/// name it. A file that cannot be written is the platform's NimbWriteFailure, which says why.
class VelaModelFile
{
public:
    static QByteArray toBytes(const VelaModel& model);
    /// The model is in the normal mode and has no pending command.
    static VelaModel fromBytes(const QByteArray& bytes);

    /// Replaces the file in one step.
    static void save(const VelaModel& model, const QString& path);
    static VelaModel load(const QString& path);
    /// Loads into a model without databases. After a failure it holds what was read up to there; the unread fields of
    /// the row at which the load stopped are invalid.
    static void loadInto(const VelaModel& model, const QString& path);

    /// Whether the model of the file has a database of this name, found as find() finds it. Nothing of the model is
    /// built, and it is read no further than that name or the last database's: the rows of the databases before are
    /// passed over, and of a model with one database only its start is read.
    static bool holdsDatabase(const QString& path, const QString& name);
    static bool holdsDatabase(const QByteArray& bytes, const QString& name);
};
