#pragma once
// The recorded incompatibility of a box and this program, with the sentence
// that tells the user which side to update. Plain value; any thread.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "TolvanCore/base/APIError.h"

namespace tolvan {

struct VersionMismatch {
    // Which side has to be updated.
    enum class Side { Box, App };

    Side update = Side::Box;
    std::string boxVersion;
    std::int64_t boxLevel = 0;
    std::string version;
    std::int64_t level = 0;

    static constexpr std::string_view code = "version_mismatch";

    // "1.4.2 (protocol 4)"
    static std::string describe(std::string_view version, std::int64_t level);
    // `app` names this program in the sentence ("app", "tolvand").
    std::string message(std::string_view app) const;
    // What every request of a client fails with once it has seen a mismatch.
    APIError apiError() const;

    bool operator==(const VersionMismatch&) const = default;
};

}  // namespace tolvan

template <>
struct std::hash<tolvan::VersionMismatch> {
    std::size_t operator()(const tolvan::VersionMismatch& v) const noexcept;
};
