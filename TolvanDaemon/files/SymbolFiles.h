#pragma once
// The symbol side of the file roots: symbol search, index status, go to
// definition, index rebuild, unload and delete of one root, by root id. Finds
// the root and its real path through the file service and asks the box's one
// symbol index. Thread-safe: holds no state of its own beyond the services.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "TolvanCore/symbols/SymbolContext.h"
#include "TolvanCore/symbols/SymbolHit.h"
#include "TolvanCore/symbols/SymbolStatus.h"

namespace tolvan {

class FileService;
class SymbolIndex;
class SymbolLanguages;

class SymbolFiles {
public:
    static constexpr std::int64_t kMaxSymbolHits = 500;

    // Builds the box's symbol index over the file service's file index, with
    // its cache files in "index" of the data folder.
    static std::shared_ptr<SymbolFiles> create(const std::filesystem::path& dataDir, std::shared_ptr<FileService> files,
                                               std::shared_ptr<const SymbolLanguages> languages = nullptr);
    SymbolFiles(std::shared_ptr<FileService> files, std::shared_ptr<SymbolIndex> index);

    std::vector<SymbolHit> definitions(const std::string& root, const std::string& name, const SymbolContext& context);
    std::vector<SymbolHit> symbols(const std::string& root, const std::string& query, std::int64_t limit);
    SymbolStatus status(const std::string& root);
    void rebuildIndex(const std::string& root);
    std::int64_t unloadIndex(const std::string& root);
    void deleteIndex(const std::string& root);

    SymbolIndex& index() { return *index_; }

private:
    std::shared_ptr<FileService> files_;
    std::shared_ptr<SymbolIndex> index_;
};

}  // namespace tolvan
