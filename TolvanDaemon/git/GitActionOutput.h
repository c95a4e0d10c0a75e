#pragma once
// The few lines of a finished git run that a message to the user quotes: the
// last six non-empty lines of its error text followed by its trimmed output.
// Pure; any thread.

#include <string>

#include "TolvanDaemon/git/GitRunner.h"

namespace tolvan {

std::string quotedTail(const GitRunner::Output& output);

}  // namespace tolvan
