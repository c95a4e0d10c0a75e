#pragma once
// The scripted fake of one client area; see FakeScript.h for the script.

#include "TolvanCore/client/TolvanFilesClient.h"
#include "tests/support/client/FakeScript.h"

namespace tolvan::testing {

class FakeFilesClient : public virtual TolvanFilesClient, public virtual FakeScript {
public:
    TOLVAN_FILES_WIRE(TOLVAN_WIRE_OVERRIDE, _)
};

}  // namespace tolvan::testing
