#pragma once
// The environment of every shell run the box starts, and the base of
// docker's: the box's own environment with a dumb terminal, no pager and no
// git credential prompt, since nobody sits at a terminal to answer one.
// Built once per process on first use; thread-safe.

#include "TolvanDaemon/process/Spawn.h"

namespace tolvan {

const Spawn::Environment& shellEnvironment();

// `base` with the shell-run settings laid over it.
Spawn::Environment shellEnvironment(Spawn::Environment base);

}  // namespace tolvan
