/*
 * Builds the Git services over one shared set of checkouts, with the commit service also given the
 * remote one; the shorter constructor delegates to the full one with the system clock.
 */
#include "TolvanDaemon/git/actions/GitServices.h"

#include "TolvanCore/io/Clock.h"

namespace tolvan {

GitServices::GitServices(const std::filesystem::path& dataDir) : GitServices(dataDir, SystemClock::shared()) {}

GitServices::GitServices(const std::filesystem::path& dataDir, const Clock& clock, const LogSink& log)
    : checkouts_(dataDir, clock, log),
      reads_(checkouts_),
      remote_(checkouts_),
      branches_(checkouts_),
      stashes_(checkouts_),
      staging_(checkouts_),
      commits_(checkouts_, remote_),
      picks_(checkouts_),
      ignored_(checkouts_) {}

}  // namespace tolvan
