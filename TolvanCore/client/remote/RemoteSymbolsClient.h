#pragma once
// The remote client of symbols, indexes and language packs: each call is one
// exchange with the box over a RemoteConnection that outlives it.

#include "TolvanCore/client/TolvanSymbolsClient.h"

namespace tolvan {

class RemoteConnection;

class RemoteSymbolsClient : public virtual TolvanSymbolsClient {
public:
    explicit RemoteSymbolsClient(RemoteConnection& box) : box_(box) {}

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
    RemoteConnection& box_;
};

}  // namespace tolvan
