#pragma once
// The scripted fake of one client area; see FakeScript.h for the script.

#include "TolvanCore/client/TolvanGitClient.h"
#include "tests/support/client/FakeScript.h"

namespace tolvan::testing {

class FakeGitClient : public virtual TolvanGitClient, public virtual FakeScript {
public:
    TOLVAN_GIT_WIRE(TOLVAN_WIRE_OVERRIDE, _)
};

}  // namespace tolvan::testing
