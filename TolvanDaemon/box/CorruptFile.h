#pragma once
// Keeps a store file that the box cannot read for its owner to inspect,
// instead of overwriting it or refusing to start. Thread-safe (no state).

#include <filesystem>

namespace tolvan {

// Renames `file` to the first free name of "<file>.corrupt",
// "<file>.corrupt-2", ... (never replacing anything) and answers that name.
// Throws std::system_error when the rename fails.
std::filesystem::path moveCorruptFileAside(const std::filesystem::path& file);

}  // namespace tolvan
