// Whole-file writes that never leave a truncated file behind. The bytes go to
// a temporary file beside the target (same folder, so the rename stays on one
// volume), are flushed to the disk, and the temporary is then renamed over the
// target in one step. A crash, a kill or a full disk at any moment leaves
// either the old file or the new one; at worst a stale temporary remains,
// which the next write replaces. When another program holds the target open
// for reading, the rename is retried for about a second.
#pragma once

#include <cstddef>
#include <string>

namespace Kite {

// The temporary file a write of path goes through: path + ".tmp".
std::string ReplacementTempPath(const std::string& path);

// Writes size bytes as the whole new content of path, through the temporary
// file. True only when every byte reached the disk and the rename succeeded;
// on failure the old file (if any) is untouched and the temporary is removed.
// Blocks the calling thread for up to about a second while another program
// holds the target open. Safe on any thread; two writers of the same path
// must not run at once.
bool WriteFileReplacing(const std::string& path, const void* data, std::size_t size);

}  // namespace Kite
