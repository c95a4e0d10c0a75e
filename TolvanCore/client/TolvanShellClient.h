#pragma once
// Shell runs and the recent commands of file roots.
// One area of TolvanClient: its contract (blocking calls that throw
// APIError, thread-safe) holds for every operation here. The operations are
// the rows of its wire table (ShellWire.h).

#include "TolvanCore/client/wire/ShellWire.h"

namespace tolvan {

class TolvanShellClient {
public:
    virtual ~TolvanShellClient() = default;

    TOLVAN_SHELL_WIRE(TOLVAN_WIRE_DECLARE, _)
};

}  // namespace tolvan
