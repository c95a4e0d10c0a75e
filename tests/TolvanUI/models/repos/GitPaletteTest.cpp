/*
 * Checks the Git entries of the command palette: which ones are offered, how they are worded, and
 * what running them does. PaletteWindow sets up a project, its permissions and its repositories,
 * then asks gitPaletteItems for a list, which the tests search by entry id. Titles and subtitles
 * depend on the status and remotes in GitState. An entry's run either puts a question to
 * GitQuestions or starts a Git step, and the write permission is checked again at that moment.
 */
#include "TolvanUI/models/repos/GitPalette.h"

#include <gtest/gtest.h>

#include "TolvanCore/git/GitRemoteInfo.h"
#include "TolvanCore/git/log/GitCommitDetail.h"
#include "TolvanUI/models/banners/Banners.h"
#include "TolvanUI/models/git/state/GitState.h"
#include "TolvanUI/models/git/steps/GitQuestions.h"
#include "TolvanUI/models/git/steps/GitSteps.h"
#include "TolvanUI/models/projects/ProjectList.h"
#include "TolvanUI/models/repos/GitRepos.h"
#include "tests/TolvanUI/support/GitParts.h"

namespace tolvan::ui::testing {
namespace {

using tolvan::testing::FakeFailure;
using Ids = std::vector<std::string>;

Ids paletteIds(const std::vector<PaletteItem>& items) {
    Ids ids;
    for (const PaletteItem& i : items) ids.push_back(i.id);
    return ids;
}

// The pointer leads into the given vector, so it is good only while that vector lives. Null means
// that the palette does not offer the entry.
const PaletteItem* paletteItem(const std::vector<PaletteItem>& items, const std::string& id) {
    for (const PaletteItem& i : items)
        if (i.id == id) return &i;
    return nullptr;
}

GitStatus paletteStatus(std::optional<std::string> branch, std::optional<std::string> upstream, int ahead, int behind) {
    GitStatus s;
    s.branch = std::move(branch);
    s.upstream = std::move(upstream);
    s.ahead = ahead;
    s.behind = behind;
    return s;
}

// ownBox says whether the window works on its own computer. remoteWrites matters when it does not,
// and switches on both write flags of the project.
struct PaletteWindow {
    explicit PaletteWindow(std::vector<std::string> repoIds, bool ownBox = true, bool remoteWrites = false) {
        h.seedShop();
        h.box->projects[0].repos = repoIds;
        if (remoteWrites) h.box->projects[0].remoteGitWrites = h.box->projects[0].remoteFileWrites = true;
        parts = std::make_unique<GitParts>(h);
        // Set before open, so the window knows from its first read whether the box is its own.
        parts->projectList().setOwnBox(ownBox);
        parts->open();
        std::vector<GitRepo> repos;
        for (const std::string& id : repoIds)
            repos.push_back(GitRepo{id, id == "shop" ? "Shop" : "Blog", "/x", {}, {}});
        // Gives the ids their display names, which the titles and subtitles are built from.
        parts->projectList().setAllRepos(repos);
    }
    std::vector<PaletteItem> items(const char* typed = "") {
        return parts->gitRepos().palette().gitPaletteItems(QString::fromUtf8(typed));
    }
    BoxHarness h;
    std::unique_ptr<GitParts> parts;
};

TEST(GitPalette, EntriesFollowTheWritePermissionTheRepositoriesAndTheTypedText) {
    struct Case {
        const char* what;
        bool ownBox;
        bool remoteWrites;
        const char* typed;
        Ids ids;
    };
    // The order counts, since the ids are compared as a whole list.
    const Ids all = {"a.git.commit.shop", "a.git.pull.shop",   "a.git.push.shop",     "a.git.fetch.shop",
                     "a.git.switch.shop", "a.git.branch.shop", "a.git.worktree.shop", "a.git.stash.shop",
                     "g.shop.changes",    "g.shop.worktree",   "g.shop.staged",       "g.shop.log"};
    // Without write permission the a.git entries all go, and so does g.shop.changes; the views
    // that just read remain.
    const Ids readOnly = {"g.shop.worktree", "g.shop.staged", "g.shop.log"};
    Ids withCommit = all;
    withCommit.push_back("g.shop.commit");
    Ids remote = all;
    // On another box a new worktree is not offered even when Git writes are allowed there.
    std::erase(remote, "a.git.worktree.shop");
    // Named, so the case's pointer into it lives as long as the table.
    const std::string sixtyFive(65, 'a');
    // Typed text counts as a commit hash from seven hex digits on, in either case: AbCdEf0 adds an
    // entry, abcdef is one digit short and 65 digits are too many. abcdefg has the length, but g
    // is no hex digit.
    const Case cases[] = {
        {"this computer", true, false, "", all},
        {"another box without Git writes", false, false, "", readOnly},
        {"another box with Git writes: no new worktree", false, true, "", remote},
        {"seven hex digits", true, false, "AbCdEf0", withCommit},
        {"six digits", true, false, "abcdef", all},
        {"sixty-five digits", true, false, sixtyFive.c_str(), all},
        {"one letter not hex", true, false, "abcdefg", all},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PaletteWindow w({"shop"}, c.ownBox, c.remoteWrites);
        EXPECT_EQ(paletteIds(w.items(c.typed)), c.ids);
    }
    PaletteWindow w({"shop"});
    const auto items = w.items("AbCdEf0");
    // The typed hash is lowered for the title.
    EXPECT_EQ(paletteItem(items, "g.shop.commit")->title, QStringLiteral("Commit abcdef0"));
    EXPECT_TRUE(paletteItem(items, "g.shop.commit")->split.has_value());
    EXPECT_TRUE(paletteItem(items, "a.git.pull.shop")->writes);
    // Commit needs write permission to be listed, as pull does, yet its writes flag is false.
    EXPECT_FALSE(paletteItem(items, "a.git.commit.shop")->writes);
    EXPECT_EQ(paletteItem(items, "a.git.switch.shop")->seed, QStringLiteral(":"));
    EXPECT_EQ(paletteItem(items, "a.git.switch.shop")->scope, "shop");

    PaletteWindow none({});
    // Entries belong to repositories, so without one even a typed hash offers nothing.
    EXPECT_TRUE(none.items("abcdef0").empty());
}

TEST(GitPalette, PushPullAndStashWordsFollowTheStatusAndTheRemotes) {
    // An empty push, pull or stash means that the entry must be missing. push holds title and
    // subtitle joined by a bar; the other two hold the subtitle alone.
    struct Case {
        const char* what;
        std::optional<GitStatus> status;
        bool noRemotes;
        std::optional<QString> push;  // title and subtitle of the push entry
        std::optional<QString> pull;
        std::optional<QString> stash;
    };
    GitStatus merging = paletteStatus("main", "origin/main", 0, 0);
    merging.operation = GitOperation::Merge;
    GitStatus dirty = paletteStatus("main", "origin/main", 0, 0);
    dirty.entries.resize(3);
    // Ahead and behind counts show only when the upstream has the branch's own name. main on
    // origin/main with 2 and 1 gives an up arrow with 2 for push and a down arrow with 1 for pull;
    // on origin/trunk the same counts are dropped and push becomes Publish Branch. Counts of zero
    // are not shown, and a detached checkout has no branch part.
    const Case cases[] = {
        {"tracking its namesake, ahead and behind", paletteStatus("main", "origin/main", 2, 1), false,
         QStringLiteral("Push|Shop \u00b7 main \u00b7 \u21912"), QStringLiteral("Shop \u00b7 main \u00b7 \u21931"),
         QStringLiteral("Nothing to stash in Shop")},
        {"an upstream of another name", paletteStatus("main", "origin/trunk", 2, 1), false,
         QStringLiteral("Publish Branch|Shop \u00b7 main \u00b7 Push and track it"), QStringLiteral("Shop \u00b7 main"),
         QStringLiteral("Nothing to stash in Shop")},
        {"no upstream", paletteStatus("main", std::nullopt, 0, 0), false,
         QStringLiteral("Publish Branch|Shop \u00b7 main \u00b7 Push and track it"), QStringLiteral("Shop \u00b7 main"),
         QStringLiteral("Nothing to stash in Shop")},
        {"detached", paletteStatus(std::nullopt, std::nullopt, 0, 0), false, QStringLiteral("Push|Shop"),
         QStringLiteral("Shop"), QStringLiteral("Nothing to stash in Shop")},
        {"changed files", dirty, false, QStringLiteral("Push|Shop \u00b7 main"), QStringLiteral("Shop \u00b7 main"),
         QStringLiteral("3 changed in Shop")},
        {"a merge in progress: no stash", merging, false, QStringLiteral("Push|Shop \u00b7 main"),
         QStringLiteral("Shop \u00b7 main"), std::nullopt},
        {"no remotes", std::nullopt, true, std::nullopt, std::nullopt, QStringLiteral("Shop")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PaletteWindow w({"shop"});
        // The last case sets no status, so its stash entry can name just the repository and not
        // say whether there is anything to stash.
        if (c.status) w.parts->git().setRepoStatus("shop", *c.status);
        // The remote entries vanish once the remotes are known to be empty. The other cases never
        // load them, and there push, pull and fetch stay on offer.
        if (c.noRemotes) {
            w.h.client->answer("remotes", GitRemoteInfo{});
            w.h.run(w.parts->git().loadRemotes("shop", true));
        }
        const auto items = w.items();
        const PaletteItem* push = paletteItem(items, "a.git.push.shop");
        // Stops the case on a mismatch, so the null check below skips just those cases that expect
        // no entry.
        ASSERT_EQ(push != nullptr, c.push.has_value());
        if (push) {
            EXPECT_EQ(push->title + "|" + push->subtitle, *c.push);
        }
        const PaletteItem* pull = paletteItem(items, "a.git.pull.shop");
        ASSERT_EQ(pull != nullptr, c.pull.has_value());
        if (pull) {
            EXPECT_EQ(pull->subtitle, *c.pull);
        }
        EXPECT_EQ(paletteItem(items, "a.git.fetch.shop") != nullptr, !c.noRemotes);
        const PaletteItem* stash = paletteItem(items, "a.git.stash.shop");
        ASSERT_EQ(stash != nullptr, c.stash.has_value());
        if (stash) {
            EXPECT_EQ(stash->subtitle, *c.stash);
        }
    }
}

TEST(GitPalette, TwoRepositoriesEndEveryTitleWithTheirName) {
    PaletteWindow w({"shop", "blog"});
    // With two repositories the plain title Pull would appear twice, so the name is appended; the
    // single-repository window below has no need of it.
    const auto items = w.items();
    EXPECT_EQ(paletteItem(items, "a.git.pull.shop")->title, QStringLiteral("Pull \u00b7 Shop"));
    EXPECT_EQ(paletteItem(items, "g.blog.log")->title, QStringLiteral("Log \u00b7 Blog"));
    PaletteWindow one({"shop"});
    EXPECT_EQ(paletteItem(one.items(), "a.git.pull.shop")->title, QStringLiteral("Pull"));
}

TEST(GitPalette, EntriesAskTheSheetsAndARemoteWriteTurnedOffMeanwhileIsRefusedByName) {
    PaletteWindow w({"shop"}, false, true);
    // This list is kept for the whole test, so its entries outlast the change of permission
    // further down.
    auto items = w.items();
    paletteItem(items, "a.git.branch.shop")->run();
    ASSERT_TRUE(w.parts->gitSteps().questions().newBranchDraft());
    // The palette gives no starting point for the new branch, so the second field stays empty.
    EXPECT_EQ(*w.parts->gitSteps().questions().newBranchDraft(), (NewBranchDraft{"shop", std::nullopt, false}));
    paletteItem(items, "a.git.stash.shop")->run();
    ASSERT_TRUE(w.parts->gitSteps().questions().stashDraft());
    EXPECT_EQ(w.parts->gitSteps().questions().stashDraft()->checkout, "shop");

    // The project's switch went off after the palette listed the entries.
    w.h.box->projects[0].remoteGitWrites = std::nullopt;
    // The box's change reaches the window with this read; until then the window would go by its
    // earlier copy.
    w.h.run(w.parts->projectList().loadProjects());
    w.h.client->clearCalls();
    paletteItem(items, "a.git.push.shop")->run();
    // Lets anything started by run finish, so that a push on its way would be counted below.
    w.h.drain();
    EXPECT_EQ(w.h.client->callCount("push"), 0u);
    EXPECT_EQ(w.parts->banners().banner(), QString::fromLatin1(GitPalette::kRemoteWritesOff));
}

TEST(GitPalette, OpeningACommitTheBoxDoesNotKnowSaysSoWithTheBoxsMessage) {
    PaletteWindow w({"shop"});
    w.h.client->fail("commitDetail", APIError("not_found", "unknown revision"));
    w.h.run(w.parts->gitRepos().palette().openCommit("abcdef0", "shop"));
    // The repository comes first and the hash second in the call.
    EXPECT_EQ(w.h.client->calls("commitDetail").front().args, nlohmann::json::parse(R"(["shop", "abcdef0"])"));
    ASSERT_TRUE(w.parts->banners().errorBanner());
    // The sentence is the window's own, with the repository's display name. The box's message goes
    // to the details.
    EXPECT_EQ(w.parts->banners().errorBanner()->sentence, "There is no commit abcdef0 in Shop.");
    EXPECT_EQ(w.parts->banners().errorBanner()->details, "unknown revision");
}

}  // namespace
}  // namespace tolvan::ui::testing
