#pragma once
// The scripted fake of one client area; see FakeScript.h for the script.

#include "TolvanCore/client/TolvanSymbolsClient.h"
#include "tests/support/client/FakeScript.h"

namespace tolvan::testing {

class FakeSymbolsClient : public virtual TolvanSymbolsClient, public virtual FakeScript {
public:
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
};

}  // namespace tolvan::testing
