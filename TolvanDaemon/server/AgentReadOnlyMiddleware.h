#pragma once
// Keeps the agent socket read-only: reads pass, and of the writes only a
// database query (which the database service guards itself) and an agent
// notice. Stateless; any thread.

#include <string_view>

#include "TolvanDaemon/http/Fwd.h"

namespace tolvan {

struct AgentReadOnlyMiddleware {
    Response operator()(RequestContext& context, const Next& next) const;

    // Whether a POST to that path (as sent) is one the agent socket takes.
    static bool allows(std::string_view path);
};

}  // namespace tolvan
