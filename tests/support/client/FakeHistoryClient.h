#pragma once
// The scripted fake of one client area; see FakeScript.h for the script.

#include "TolvanCore/client/TolvanHistoryClient.h"
#include "tests/support/client/FakeScript.h"

namespace tolvan::testing {

class FakeHistoryClient : public virtual TolvanHistoryClient, public virtual FakeScript {
public:
    TOLVAN_HISTORY_WIRE(TOLVAN_WIRE_OVERRIDE, _)
};

}  // namespace tolvan::testing
