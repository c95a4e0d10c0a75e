/*
 * Keeps the latest failure per key and decides from it whether a retry is due and whether a
 * failure should be shown.
 */
#include "TolvanCore/sql/SchemaFailures.h"

namespace tolvan {

const SchemaFailures::Failure* SchemaFailures::failure(const std::string& key) const {
    const auto it = failures.find(key);
    return it == failures.end() ? nullptr : &it->second;
}

bool SchemaFailures::canRetry(const std::string& key, Timestamp now) const {
    const Failure* f = failure(key);
    // A key without a failure may retry at once; a failure at 1,000 ms blocks until 31,000 ms.
    return !f || now.millisSinceEpoch - f->at.millisSinceEpoch >= kRetryAfterMillis;
}

bool SchemaFailures::record(const std::string& key, std::string sentence, std::optional<std::string> details,
                            bool asked, Timestamp at) {
    const Failure* earlier = failure(key);
    // Decide before the assignment below, which overwrites the entry `earlier` points to.
    const bool show = asked || !earlier || earlier->sentence != sentence;
    failures[key] = Failure{std::move(sentence), std::move(details), at};
    return show;
}

void SchemaFailures::clear(const std::string& key) { failures.erase(key); }

}  // namespace tolvan
