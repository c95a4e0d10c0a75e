#pragma once
// Picks the driver for a connection's kind. The standard set holds every
// engine this box is built with; tests build a set of their own. Immutable
// after construction, so any thread may ask it.

#include <map>
#include <memory>

#include "TolvanCore/db/DBKind.h"
#include "TolvanDaemon/database/DBDriver.h"

namespace tolvan {

class DBDrivers {
public:
    explicit DBDrivers(std::map<DBKind::Case, std::shared_ptr<const DBDriver>> drivers);

    // The kind's driver. Throws DaemonError invalid "this box cannot open
    // <kind> databases yet" for an unknown kind (its own text) or an engine
    // this box lacks, before anything is opened.
    std::shared_ptr<const DBDriver> driver(const DBKind& kind) const;

private:
    std::map<DBKind::Case, std::shared_ptr<const DBDriver>> drivers_;
};

// The engines built into this box. Defined with the drivers
// (drivers/StandardDrivers.cpp), so the database layer names none of them:
// it reaches them through DBDriver.
const DBDrivers& standardDBDrivers();

}  // namespace tolvan
