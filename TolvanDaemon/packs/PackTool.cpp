#include "TolvanDaemon/packs/PackTool.h"

#include "TolvanDaemon/packs/PackStore.h"
#include "TolvanSymbols/packs/PackManifest.h"

namespace tolvan {

std::vector<LanguagePackInfo> PackTool::list(const std::filesystem::path& data) {
    return PackStore(data, PackManifest::entries()).list();
}

void PackTool::install(const std::filesystem::path& data, const std::vector<std::string>& ids) {
    PackStore(data, PackManifest::entries()).installAndWait(ids);
}

void PackTool::remove(const std::filesystem::path& data, const std::string& id) {
    PackStore(data, PackManifest::entries()).remove(id);
}

std::vector<std::string> PackTool::exportTo(const std::filesystem::path& data, const std::filesystem::path& archive) {
    return PackStore(data, PackManifest::entries()).exportTo(archive);
}

std::vector<std::string> PackTool::importArchive(const std::filesystem::path& data,
                                                 const std::filesystem::path& archive) {
    return PackStore(data, PackManifest::entries()).importArchive(archive);
}

}  // namespace tolvan
