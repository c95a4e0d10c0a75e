#pragma once
// Logins a database refused for their password, per saved connection, so the
// box does not try the same password again at once: after a password change
// on the server each query would otherwise cost a refused login or two, and
// a server that locks a login after a few refusals would lock it. Until the
// back-off runs out the refusal is answered again without a login; it starts
// at 5 s and doubles with each further refusal up to a minute, and a login
// that gets in or a save of the connection ends it. It counts on the
// monotonic clock, so a stepped wall clock neither stretches nor ends it.
//
// Thread rule: every method may be called from any thread; one mutex guards
// the refusals and nothing is called under it.

#include <chrono>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "TolvanCore/io/Clock.h"
#include "TolvanDaemon/base/DaemonError.h"

namespace tolvan {

class LoginBackoff {
public:
    using Instant = BootClock::time_point;
    static constexpr std::chrono::seconds kFirstWait{5};
    static constexpr std::chrono::seconds kLongestWait{60};

    // Whether the server refused the login's password: PostgreSQL's and
    // MySQL's SQLSTATEs of a refused login, or libpq's words for it (libpq
    // gives a failed connect no SQLSTATE).
    static bool isPasswordRefusal(const DBError& error);

    // The refusal to answer instead of logging in while `connection` backs off.
    std::optional<DBError> refusal(const std::string& connection, Instant now) const;
    // Counts a refused login of `user` and answers the error to throw, which
    // says that the password was refused and when it is tried again.
    DBError refused(const std::string& connection, const std::string& user, const DBError& error, Instant now);
    // A login got in, or the connection was saved or deleted.
    void forget(const std::string& connection);

private:
    struct Refusal {
        int count = 0;
        Instant until{};
        std::string user;
        DBError error;  // as the server said it
    };
    static DBError said(const Refusal& refusal, Instant now);

    mutable std::mutex mutex_;
    // guarded by mutex_
    std::map<std::string, Refusal> refusals_;
};

}  // namespace tolvan
