#pragma once
// The in-process client of the symbol index (symbol search, index status, go
// to definition and index rebuild, unload and delete) and of the box's
// language packs, as this computer calls them.
// A plain value over shared services, like LocalClient.

#include <memory>

#include "TolvanCore/client/TolvanSymbolsClient.h"
#include "TolvanDaemon/client/local/RoutedCalls.h"

namespace tolvan {

class DaemonServices;
class PackStore;
class SymbolFiles;

TOLVAN_ROUTED_CLIENT(RoutedSymbolsClient, TolvanSymbolsClient, TOLVAN_SYMBOLS_WIRE)

class LocalSymbolsClient : public RoutedSymbolsClient {
public:
    explicit LocalSymbolsClient(const DaemonServices& services);

    std::vector<SymbolHit> definitions(const std::string& rootId, const std::string& name,
                                       const SymbolContext& context) override;
    std::vector<SymbolHit> symbols(const std::string& rootId, const std::optional<std::string>& query,
                                   std::int64_t limit) override;
    SymbolStatus symbolStatus(const std::string& rootId) override;
    void rebuildIndex(const std::string& rootId) override;
    void unloadIndex(const std::string& rootId) override;
    void deleteIndex(const std::string& rootId) override;
    std::vector<LanguagePackInfo> languagePacks() override;
    void installPack(const InstallPacksRequest& request) override;
    void removePack(const std::string& packId) override;

private:
    std::shared_ptr<PackStore> packs_;
    std::shared_ptr<SymbolFiles> symbols_;
};

}  // namespace tolvan
