#pragma once
// The pack store's face towards `tolvand packs`: each operation opens a store
// of its own on the data folder (which verifies and registers the installed
// packs), runs one store operation and drops the store. No box is involved; a
// box running on the same folder takes up packs installed this way as soon as
// their folder appears, and keeps a removed one loaded until its next start.

#include <filesystem>
#include <string>
#include <vector>

#include "TolvanCore/symbols/LanguagePackInfo.h"

namespace tolvan {

struct PackTool {
    static std::vector<LanguagePackInfo> list(const std::filesystem::path& data);
    static void install(const std::filesystem::path& data, const std::vector<std::string>& ids);
    static void remove(const std::filesystem::path& data, const std::string& id);
    static std::vector<std::string> exportTo(const std::filesystem::path& data, const std::filesystem::path& archive);
    static std::vector<std::string> importArchive(const std::filesystem::path& data,
                                                  const std::filesystem::path& archive);
};

}  // namespace tolvan
