#pragma once
// The sentence, and advice when there is some, that tells a user why the box
// could not start listening; a busy port names its holder when one is known.
// Plain value.

#include <cstdint>
#include <exception>
#include <optional>
#include <string>

#include "TolvanDaemon/server/PortHolder.h"

namespace tolvan {

// The system error number an error carries, or none.
std::optional<int> posixCode(std::exception_ptr error);
// The bind failed because the address is taken.
bool isAddressInUse(std::exception_ptr error);

struct ServerStartFailure {
    std::string sentence;
    std::optional<std::string> advice;

    ServerStartFailure(std::exception_ptr error, std::int64_t port, const std::optional<PortHolder>& holder);

    // The sentence, then the advice on its own line.
    std::string text() const;
    bool operator==(const ServerStartFailure&) const = default;
};

}  // namespace tolvan
