#pragma once
// Remembers, per key (a connection id), the last failed schema load, so that
// automatic reloads hold back for a while and the same failure is not
// announced again and again. A plain value without a clock: callers pass the
// current time in.

#include <map>
#include <optional>
#include <string>

#include "TolvanCore/json/Timestamp.h"

namespace tolvan {

struct SchemaFailures {
    struct Failure {
        std::string sentence;                // one line shown to the user
        std::optional<std::string> details;  // such as the database's own message
        Timestamp at;
        bool operator==(const Failure&) const = default;
    };

    // Automatic reloads wait this long after a failure.
    static constexpr std::int64_t kRetryAfterMillis = 30'000;

    std::map<std::string, Failure> failures;

    const Failure* failure(const std::string& key) const;
    bool canRetry(const std::string& key, Timestamp now) const;
    // Stores the failure, replacing an earlier one, and answers whether to
    // show it: when the user asked, when it is new for the key, or when its
    // sentence differs from the earlier one.
    bool record(const std::string& key, std::string sentence, std::optional<std::string> details, bool asked,
                Timestamp at);
    void clear(const std::string& key);

    bool operator==(const SchemaFailures&) const = default;
};

}  // namespace tolvan
