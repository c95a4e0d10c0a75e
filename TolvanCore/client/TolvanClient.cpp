#include "TolvanCore/client/TolvanClient.h"

#include "TolvanCore/records/GitActionResult.h"

namespace tolvan {

GitActionResult TolvanClient::fetch(const std::string& repoId) { return fetch(repoId, std::nullopt); }

}  // namespace tolvan
