#pragma once
// The scripted fake of one client area; see FakeScript.h for the script.

#include "TolvanCore/client/TolvanSymbolsClient.h"
#include "tests/support/client/FakeScript.h"

namespace tolvan::testing {

class FakeSymbolsClient : public virtual TolvanSymbolsClient, public virtual FakeScript {
public:
    TOLVAN_SYMBOLS_WIRE(TOLVAN_WIRE_OVERRIDE, _)
};

}  // namespace tolvan::testing
