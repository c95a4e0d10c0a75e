// LocalClient's calls on the box's storage: its report and clean-ups.

#include "TolvanDaemon/client/LocalClient.h"

#include "TolvanCore/files/DiskCleaned.h"
#include "TolvanCore/files/MemoryFreed.h"
#include "TolvanCore/files/StorageReport.h"
#include "TolvanCore/files/StorageRules.h"
#include "TolvanDaemon/client/InProcessCall.h"
#include "TolvanDaemon/box/StorageService.h"

namespace tolvan {

StorageReport LocalClient::storage() {
    return inProcess([&] { return storage_->report(); });
}

MemoryFreed LocalClient::freeMemory() {
    return inProcess([&] { return storage_->freeMemory(); });
}

DiskCleaned LocalClient::cleanDisk() {
    // The storage service runs the clean with the manual flag set, as the
    // route does; the periodic janitor is the one that leaves it clear.
    return inProcess([&] { return storage_->cleanDisk(); });
}

StorageRules LocalClient::setStorageRules(const StorageRules& rules) {
    // The file service keeps the rules exactly as given once it accepts them.
    return inProcess([&] {
        storage_->setRules(rules);
        return rules;
    });
}

}  // namespace tolvan
