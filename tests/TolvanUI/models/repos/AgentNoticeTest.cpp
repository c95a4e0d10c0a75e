/*
 * Checks how a worktree and its signal become a notice. A done signal puts its text in the body, a
 * waiting one adds it to the title, and the repo is the group. The identifier joins the worktree
 * id and the signal time, so a repeat can be told from a new signal.
 */
#include "TolvanUI/models/repos/AgentNotice.h"

#include <gtest/gtest.h>

#include "TolvanCore/git/worktrees/AgentSignal.h"
#include "TolvanCore/git/worktrees/GitWorktree.h"

namespace tolvan::ui {
namespace {

GitWorktree noticeWorktree(const char* name, std::optional<std::string> branch) {
    GitWorktree w;
    w.id = std::string("shop--") + name;
    w.repo = "shop";
    w.name = name;
    w.branch = std::move(branch);
    return w;
}

TEST(AgentNotice, TitlesAndBodiesFollowTheSignal) {
    using State = AgentSignal::State;
    // The fix/login worktree is titled by its branch, while the one on main uses its name, api. An
    // absent text and an empty one differ: the empty one still adds the colon and blank.
    const struct Case {
        const char* name;
        std::optional<std::string> branch;
        State state;
        std::optional<std::string> text;
        const char* title;
        std::optional<std::string> body;
    } cases[] = {
        {"fix-login-3f9c2ab", "fix/login", State::Done, std::nullopt, "fix/login is done", std::nullopt},
        {"api", "main", State::Done, "all green", "api is done", "all green"},
        {"api", "main", State::Waiting, "may I push?", "api is waiting: may I push?", std::nullopt},
        {"api", "main", State::Waiting, std::nullopt, "api is waiting", std::nullopt},
        {"api", "main", State::Waiting, "", "api is waiting: ", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        const AgentNotice notice =
            AgentNotice::of(noticeWorktree(c.name, c.branch), AgentSignal{c.state, c.text, Timestamp::fromMillis(1)});
        EXPECT_EQ(notice.title, c.title);
        EXPECT_EQ(notice.body, c.body);
        EXPECT_EQ(notice.group, "shop");
    }
}

TEST(AgentNotice, IdentifierIsTheWorktreeAndTheSignalTime) {
    const GitWorktree w = noticeWorktree("api", "main");
    const auto id = [&](std::int64_t millis) {
        return AgentNotice::of(w, AgentSignal{AgentSignal::State::Done, {}, Timestamp::fromMillis(millis)}).identifier;
    };
    // The length is given because the string holds a NUL, at which a conversion from a plain
    // literal would stop: 9 + 1 + 14 = 24. The literal is split so that the digits after the NUL
    // aren't read as part of its octal escape.
    EXPECT_EQ(id(1734300000123), std::string("shop--api\0"
                                             "1734300000.123",
                                             24));
    // The fraction loses its trailing zeros, so 500 ms becomes .5 and the length is 9 + 1 + 12 =
    // 22.
    EXPECT_EQ(id(1734300000500), std::string("shop--api\0"
                                             "1734300000.5",
                                             22));
    EXPECT_NE(id(1), id(2));
}

}  // namespace
}  // namespace tolvan::ui
