#pragma once

#include <string>
#include <string_view>

namespace qv {

// Replaces the file at `path` (or makes it) with `bytes` as one step: a new file beside it
// is written, flushed to the disk unless `flushToDisk` is false, and moved over it, so a
// reader sees the old content or the new, and whatever stood there before (a file or a
// link) is replaced, never written through. False, leaving nothing behind, when that fails.
// Used by the Windows implementations.
bool ReplaceWholeFile(const std::string& path, std::string_view bytes, bool flushToDisk = true);

} // namespace qv
