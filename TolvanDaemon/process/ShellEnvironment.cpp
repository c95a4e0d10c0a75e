/*
 * Lays four fixed settings over a copy of the given environment, and keeps the result for the
 * box's own environment in a function-local static.
 */
#include "TolvanDaemon/process/ShellEnvironment.h"

#include <utility>

namespace tolvan {

Spawn::Environment shellEnvironment(Spawn::Environment base) {
    base["TERM"] = "dumb";
    base["PAGER"] = "cat";
    base["GIT_PAGER"] = "cat";
    base["GIT_TERMINAL_PROMPT"] = "0";
    return base;
}

const Spawn::Environment& shellEnvironment() {
    static const Spawn::Environment environment = shellEnvironment(Spawn::processEnvironment());
    return environment;
}

}  // namespace tolvan
