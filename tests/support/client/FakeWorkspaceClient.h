#pragma once
// The scripted fake of one client area; see FakeScript.h for the script.

#include "TolvanCore/client/TolvanWorkspaceClient.h"
#include "tests/support/client/FakeScript.h"

namespace tolvan::testing {

class FakeWorkspaceClient : public virtual TolvanWorkspaceClient, public virtual FakeScript {
public:
    TOLVAN_WORKSPACE_WIRE(TOLVAN_WIRE_OVERRIDE, _)
};

}  // namespace tolvan::testing
