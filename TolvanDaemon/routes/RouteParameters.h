#pragma once

#include <string_view>

#include "TolvanCore/json/Uuid.h"

namespace tolvan {

class RequestContext;

// The path parameter `name` as a UUID; invalid "invalid <name>" otherwise.
Uuid uuidParameter(const RequestContext& context, std::string_view name);

}  // namespace tolvan
