/*
 * Generates the shell area's fake calls from its wire table; they run no command and answer from
 * the script.
 */
#include "tests/support/client/FakeShellClient.h"

#include "TolvanCore/client/wire/ShellWire.h"
#include "TolvanCore/json/Uuid.h"
#include "TolvanCore/shell/ShellPoll.h"
#include "TolvanCore/shell/ShellRecentEntry.h"
#include "TolvanCore/shell/ShellRunRequest.h"
#include "TolvanCore/shell/ShellStatus.h"

namespace tolvan::testing {

TOLVAN_SHELL_WIRE(TOLVAN_WIRE_FAKE, FakeShellClient)

}  // namespace tolvan::testing
