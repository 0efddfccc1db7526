#include "QuillNames.h"

// Literals have no reference count, so threads that copy a name never contend for it.
#define QUILL_CONSTANT(name, text) [[gnu::init_priority(200)]] const QString name = QStringLiteral(text);
#include "QuillNames.inc"
