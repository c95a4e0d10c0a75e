/*
 * Forwards a fetch without a flag to the two-argument overload, passing nullopt.
 */
#include "TolvanCore/client/TolvanClient.h"

#include "TolvanCore/gitactions/GitActionResult.h"

namespace tolvan {

GitActionResult TolvanClient::fetch(const std::string& repoId) { return fetch(repoId, std::nullopt); }

}  // namespace tolvan
