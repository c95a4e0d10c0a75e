#pragma once
// The scripted fake of one client area; see FakeScript.h for the script.

#include "TolvanCore/client/TolvanDatabaseClient.h"
#include "tests/support/client/FakeScript.h"

namespace tolvan::testing {

class FakeDatabaseClient : public virtual TolvanDatabaseClient, public virtual FakeScript {
public:
    TOLVAN_DATABASE_WIRE(TOLVAN_WIRE_OVERRIDE, _)
};

}  // namespace tolvan::testing
