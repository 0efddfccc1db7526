#pragma once

#include "Edit.h"

namespace vela {

/// Deletes a record after the rows that it owns, and publishes. When a handler cancels one deletion, that row and its
/// owners stay. Nothing happens to a record that is gone, or is being deleted already.
void deleteWithOwned(Edit& edit, RecordData& record);

} // namespace vela
