/*
 * Supplies the short fetch by passing nullopt to the two-argument overload, so both take the same
 * path.
 */
#include "TolvanCore/client/TolvanGitActionClient.h"

#include "TolvanCore/gitactions/GitActionResult.h"

namespace tolvan {

GitActionResult TolvanGitActionClient::fetch(const std::string& repoId) { return fetch(repoId, std::nullopt); }

}  // namespace tolvan
