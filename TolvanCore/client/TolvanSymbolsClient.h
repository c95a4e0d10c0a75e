#pragma once
// Symbols of a file root, its index, and the language packs that read them.
// One area of TolvanClient: its contract (blocking calls that throw
// APIError, thread-safe) holds for every operation here.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tolvan {

struct SymbolContext;
struct SymbolHit;
struct SymbolStatus;
struct LanguagePackInfo;
struct InstallPacksRequest;

class TolvanSymbolsClient {
public:
    virtual ~TolvanSymbolsClient() = default;

    virtual std::vector<SymbolHit> definitions(const std::string& rootId, const std::string& name,
                                               const SymbolContext& context) = 0;
    virtual std::vector<SymbolHit> symbols(const std::string& rootId, const std::optional<std::string>& query,
                                           std::int64_t limit) = 0;
    virtual SymbolStatus symbolStatus(const std::string& rootId) = 0;
    virtual void rebuildIndex(const std::string& rootId) = 0;
    virtual void unloadIndex(const std::string& rootId) = 0;
    virtual void deleteIndex(const std::string& rootId) = 0;
    virtual std::vector<LanguagePackInfo> languagePacks() = 0;
    virtual void installPack(const InstallPacksRequest& request) = 0;
    virtual void removePack(const std::string& packId) = 0;
};

}  // namespace tolvan
