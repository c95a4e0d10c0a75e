/*
 * Ties trust to a fingerprint of the drivers a configuration scan finds. localDrivers reports the
 * set with its fingerprint, and trustDrivers takes that fingerprint back and stores it only if its
 * own scan still agrees. A later change that alters the fingerprint thus ends the trust without a
 * write to the store.
 */
#include "TolvanDaemon/git/reads/GitDriverTrust.h"

#include "TolvanDaemon/base/DaemonError.h"
#include "TolvanDaemon/git/GitCheckouts.h"
#include "TolvanDaemon/git/GitConfigCache.h"
#include "TolvanDaemon/git/GitStatusCache.h"

namespace tolvan {

GitLocalDrivers GitDriverTrust::localDrivers(const std::string& checkout) {
    const GitRunner read = checkouts_.runner(checkout);
    const GitConfigScan scan = GitConfigCache::shared().scan(read.repo);
    GitLocalDrivers drivers;
    for (const GitConfigScan::Entry& e : scan.localDrivers()) drivers.drivers.push_back({e.scope, e.key, e.value});
    drivers.fingerprint = scan.driverFingerprint();
    // An empty fingerprint never counts as trusted, whatever the store holds.
    drivers.trusted = !drivers.fingerprint.empty() && read.trustedDrivers == drivers.fingerprint;
    return drivers;
}

GitRepo GitDriverTrust::trustDrivers(const std::string& checkout, const GitTrustRequest& request) {
    GitRepo repo = checkouts_.store().repo(checkouts_.checkout(checkout).repo);
    if (request.trust) {
        const GitConfigScan scan = GitConfigCache::shared().scan(repo.path);
        if (scan.localDrivers().empty()) {
            throw DaemonError::invalid(repo.name + " sets no filters or diff drivers of its own");
        }
        const std::string fingerprint = scan.driverFingerprint();
        // Checked before the repository is altered or saved, so a conflict leaves the earlier
        // trust as it was.
        if (request.fingerprint != fingerprint) {
            throw DaemonError::conflict("the filters of " + repo.name + " changed since they were shown, look again");
        }
        repo.trustLocalDrivers = true;
        repo.trustedDrivers = fingerprint;
    } else {
        // Withdrawing needs neither scan nor fingerprint, so it works after the configuration has
        // changed too.
        repo.trustLocalDrivers.reset();
        repo.trustedDrivers.reset();
    }
    checkouts_.store().save(repo);
    // The status key carries the trusted fingerprint; drivers now run or stop.
    GitStatusCache::shared().invalidateAll();
    return repo;
}

}  // namespace tolvan
