/*
 * Keeps the latest refusal for each connection; refused() records it and refusal() repeats it with
 * the seconds still left.
 */
#include "TolvanDaemon/database/LoginBackoff.h"

#include <algorithm>

namespace tolvan {

bool LoginBackoff::isPasswordRefusal(const DBError& error) {
    // A SQLSTATE decides alone; the message is searched only when there is none.
    if (error.sqlstate) return *error.sqlstate == "28P01" || *error.sqlstate == "28000";
    return error.message.find("password authentication failed for user") != std::string::npos;
}

std::optional<DBError> LoginBackoff::refusal(const std::string& connection, Instant now) const {
    std::scoped_lock lock(mutex_);
    const auto it = refusals_.find(connection);
    // A run-out refusal is passed over but stays in the map, so its count carries on and the next
    // refusal waits longer; only forget() starts over.
    if (it == refusals_.end() || now >= it->second.until) return std::nullopt;
    return said(it->second, now);
}

DBError LoginBackoff::refused(const std::string& connection, const std::string& user, const DBError& error,
                              Instant now) {
    std::scoped_lock lock(mutex_);
    Refusal& refusal = refusals_[connection];
    ++refusal.count;
    // Counts 1 to 4 wait 5, 10, 20 and 40 s; the fifth gives 80, cut to 60. Capping the shift at 4
    // keeps a growing count from overflowing it.
    const auto wait = std::min<std::chrono::seconds>(kFirstWait * (1 << std::min(refusal.count - 1, 4)), kLongestWait);
    refusal.until = now + wait;
    refusal.user = user;
    refusal.error = error;
    return said(refusal, now);
}

void LoginBackoff::forget(const std::string& connection) {
    std::scoped_lock lock(mutex_);
    refusals_.erase(connection);
}

DBError LoginBackoff::said(const Refusal& refusal, Instant now) {
    // Rounded up, so 0.2 s left reads as 1 s, not 0.
    const auto left = std::chrono::ceil<std::chrono::seconds>(refusal.until - now);
    DBError error = refusal.error;
    error.message = "the database refused the password of " + refusal.user + ": the box tries it again in " +
                    std::to_string(left.count()) + " s, or at once when a new one is saved (" + refusal.error.message +
                    ")";
    return error;
}

}  // namespace tolvan
