/*
 * Looks up the driver for a database kind in a fixed map; an unknown kind, a missing entry and a
 * null entry all end in the same refusal.
 */
#include "TolvanDaemon/database/DBDrivers.h"

#include "TolvanDaemon/base/DaemonError.h"

namespace tolvan {

DBDrivers::DBDrivers(std::map<DBKind::Case, std::shared_ptr<const DBDriver>> drivers) : drivers_(std::move(drivers)) {}

std::shared_ptr<const DBDriver> DBDrivers::driver(const DBKind& kind) const {
    if (kind.value() != DBKind::Case::Unknown) {
        if (auto it = drivers_.find(kind.value()); it != drivers_.end() && it->second) return it->second;
    }
    throw DaemonError::invalid("this box cannot open " + kind.text() + " databases yet");
}

}  // namespace tolvan
