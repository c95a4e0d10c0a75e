// LocalClient's calls on the box's language packs.

#include "TolvanDaemon/client/LocalClient.h"

#include "TolvanCore/symbols/InstallPacksRequest.h"
#include "TolvanCore/symbols/LanguagePackInfo.h"
#include "TolvanDaemon/client/InProcessCall.h"
#include "TolvanDaemon/packs/PackStore.h"

namespace tolvan {

std::vector<LanguagePackInfo> LocalClient::languagePacks() {
    return inProcess([&] { return packs_->list(); });
}

void LocalClient::installPack(const InstallPacksRequest& request) {
    // Only the request's ids are handed on. Nothing is returned: success is the absence of an
    // APIError, and languagePacks gives the list afterwards.
    inProcess([&] { packs_->install(request.ids); });
}

void LocalClient::removePack(const std::string& packId) {
    // Takes one pack id, whereas installPack may carry several.
    inProcess([&] { packs_->remove(packId); });
}

}  // namespace tolvan
