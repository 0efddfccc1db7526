#pragma once

#include <QByteArray>

// Each target returns whether its input was accepted. A refusal by the proper exception is no fault; any other
// exception, a crash, a hang and a leak are.

/// A model file, or the bare CBOR of one: that gets a sound frame, since the checksum would stop every mutation.
bool fuzzModel(const QByteArray& input);
bool fuzzPackage(const QByteArray& input);
bool fuzzExpression(const QByteArray& input);
