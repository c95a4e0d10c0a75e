#pragma once
// What a driver opens: a saved connection and the password from the secret
// store. Never coded to JSON or logged: it carries the password in the clear.

#include <optional>
#include <string>

#include "TolvanCore/db/DBConnection.h"

namespace tolvan {

struct DBTarget {
    DBConnection connection;
    std::optional<std::string> password;
    bool operator==(const DBTarget&) const = default;
};

}  // namespace tolvan
