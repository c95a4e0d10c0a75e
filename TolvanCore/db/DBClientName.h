#pragma once
// The client names the box announces to database servers. Each is built once,
// on first use, and kept for the life of the process; thread-safe.

#include <string>

namespace tolvan::DBClientName {

// "tolvanbox " and the program's version.
const std::string& box();
// box() followed by " agent": the name of coding agents' queries.
const std::string& agent();

}  // namespace tolvan::DBClientName
