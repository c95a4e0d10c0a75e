/*
 * The builders fill in defaults and take what a case varies as arguments. Times derive from one
 * constant instead of the clock, so ages come out the same on each run.
 */
#pragma once
// Worktrees, databases and connections for the agent queue tests, all at
// fixed times. Plain values.

#include <cstdint>
#include <optional>
#include <string>

#include "TolvanCore/db/DBConnection.h"
#include "TolvanCore/git/worktrees/GitWorktree.h"
#include "TolvanCore/json/Timestamp.h"

namespace tolvan::ui::testing {

inline constexpr std::int64_t kQueueNow = 1'750'000'000'000;  // the drawing's instant, in milliseconds

// Takes seconds while the base is in milliseconds, hence the factor 1000: queueAgo(90) is 90000 ms
// before the base. A negative value gives a time ahead of it.
inline Timestamp queueAgo(std::int64_t seconds) { return Timestamp::fromMillis(kQueueNow - seconds * 1000); }
inline Timestamp queueNow() { return Timestamp::fromMillis(kQueueNow); }

// The name also forms the id and the path, so two worktrees in one test need different names. The
// last change and the signal are not set here; a test that needs them assigns them afterwards.
inline GitWorktree queueWorktree(std::string name, std::optional<std::string> branch = std::nullopt,
                                 bool agent = true) {
    GitWorktree w;
    w.repo = "shop";
    w.id = "shop--" + name;
    w.name = name;
    w.path = "/work/shop/.claude/worktrees/" + name;
    w.branch = std::move(branch);
    w.head = "a1b2c3d4e5f60718293a4b5c6d7e8f9012345678";
    w.isAgent = agent;
    return w;
}

// Starts from an ordinary worktree, then replaces id and path, since the main one sits in the repo
// folder itself and its id has no shop-- prefix.
inline GitWorktree queueMain() {
    GitWorktree w = queueWorktree("shop", std::string("main"), false);
    w.id = "shop";
    w.path = "/work/shop";
    w.isMain = true;
    return w;
}

inline AgentSignal queueSignal(AgentSignal::State state, std::int64_t agoSeconds,
                               std::optional<std::string> text = std::nullopt) {
    AgentSignal s;
    s.state = state;
    s.text = std::move(text);
    s.at = queueAgo(agoSeconds);
    return s;
}

inline WorktreeDB queueDB(std::string host, std::int64_t port = 5432, std::string database = "shop",
                          std::optional<std::string> connection = std::nullopt,
                          std::optional<bool> sameAsMain = std::nullopt) {
    WorktreeDB db;
    db.host = std::move(host);
    db.port = port;
    db.database = std::move(database);
    db.kind = DBKind::postgres();
    db.connection = std::move(connection);
    // Unset stays distinct from false, so a test can leave open whether the database is the main
    // one's.
    db.sameAsMain = sameAsMain;
    return db;
}

// Kind and port equal the defaults of queueDB, so with the same host and database both describe
// the same target.
inline DBConnection queueConnection(std::string id, std::string name, std::string host, std::string database,
                                    DBEnvironment environment = DBEnvironment::Local) {
    DBConnection c;
    c.id = std::move(id);
    c.name = std::move(name);
    c.kind = DBKind::postgres();
    c.host = std::move(host);
    c.port = 5432;
    c.database = std::move(database);
    c.environment = environment;
    return c;
}

}  // namespace tolvan::ui::testing
