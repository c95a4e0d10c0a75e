#pragma once
// The one paired device the box's end-to-end tests talk as: "Pad", id
// 00000000000000a1, written into a data folder's devices.json.

#include <filesystem>
#include <string>

namespace tolvan::testing {

// Writes the device list holding only Pad into `dataFolder` (made if
// missing) and answers Pad's key.
std::string writePairedPad(const std::filesystem::path& dataFolder);

}  // namespace tolvan::testing
