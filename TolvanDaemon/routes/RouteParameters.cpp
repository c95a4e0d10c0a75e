#include "TolvanDaemon/routes/RouteParameters.h"

#include <string>

#include "TolvanDaemon/base/DaemonError.h"
#include "TolvanDaemon/http/RequestContext.h"

namespace tolvan {

Uuid uuidParameter(const RequestContext& context, std::string_view name) {
    if (auto id = Uuid::parse(context.pathParam(name))) return *id;
    throw DaemonError::invalid("invalid " + std::string(name));
}

}  // namespace tolvan
