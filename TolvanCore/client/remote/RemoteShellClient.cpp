/*
 * Carries shell run calls to the box; every body comes from the wire table, so a changed call is
 * edited there and not here.
 */
#include "TolvanCore/client/remote/RemoteShellClient.h"

#include <string>
#include <vector>

#include "TolvanCore/client/RemoteClientExchange.h"
#include "TolvanCore/client/wire/ShellWire.h"
#include "TolvanCore/json/Uuid.h"
#include "TolvanCore/shell/ShellPoll.h"
#include "TolvanCore/shell/ShellRecentEntry.h"
#include "TolvanCore/shell/ShellRunRequest.h"
#include "TolvanCore/shell/ShellStatus.h"

namespace tolvan {

TOLVAN_SHELL_WIRE(TOLVAN_WIRE_REMOTE, RemoteShellClient)

}  // namespace tolvan
