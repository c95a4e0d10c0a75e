#pragma once
// The scripted fake of one client area; see FakeScript.h for the script.

#include "TolvanCore/client/TolvanDBWriteClient.h"
#include "tests/support/client/FakeScript.h"

namespace tolvan::testing {

class FakeDBWriteClient : public virtual TolvanDBWriteClient, public virtual FakeScript {
public:
    TOLVAN_DBWRITE_WIRE(TOLVAN_WIRE_OVERRIDE, _)
};

}  // namespace tolvan::testing
