#pragma once
// The scripted fake of one client area; see FakeScript.h for the script.

#include "TolvanCore/client/TolvanGitActionClient.h"
#include "tests/support/client/FakeScript.h"

namespace tolvan::testing {

class FakeGitActionClient : public virtual TolvanGitActionClient, public virtual FakeScript {
public:
    using TolvanGitActionClient::fetch;
    TOLVAN_GITACTION_WIRE(TOLVAN_WIRE_OVERRIDE, _)
};

}  // namespace tolvan::testing
