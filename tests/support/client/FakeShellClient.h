#pragma once
// The scripted fake of one client area; see FakeScript.h for the script.

#include "TolvanCore/client/TolvanShellClient.h"
#include "tests/support/client/FakeScript.h"

namespace tolvan::testing {

class FakeShellClient : public virtual TolvanShellClient, public virtual FakeScript {
public:
    TOLVAN_SHELL_WIRE(TOLVAN_WIRE_OVERRIDE, _)
};

}  // namespace tolvan::testing
