/*
 * Checks the small chips in a card's header: what they say, which card gets them and which ones
 * stay when room runs out. `CardChips::of` reads a card model and asks lookup callbacks about the
 * connection, worktree, repository or root its body refers to, while `CardChips::fit` works on
 * pixel widths alone. Most tests use hand-written lookups with a few known ids; one uses the
 * lookups a window builds, on fakes, to see a chip change as worktrees load. File cards need a
 * model of their own here, because the ignored flag comes from what was read of the file and not
 * from the stored body.
 */
#include "TolvanUI/models/workspace/CardChips.h"

#include <memory>

#include <gtest/gtest.h>

#include "TolvanCore/files/FileRoot.h"
#include "TolvanCore/git/worktrees/GitWorktree.h"
#include "TolvanUI/models/cards/StoredCardModel.h"
#include "tests/TolvanUI/support/FakeGitReads.h"
#include "tests/TolvanUI/support/FakeProjectScope.h"
#include "tests/TolvanUI/support/HeaderFileCard.h"

namespace tolvan::ui::testing {
namespace {

// Ids outside these few return nullopt, which is what the cases for unknown connections, worktrees
// and roots rely on.
CardChipLookups shopLookups() {
    CardChipLookups l;
    l.connection = [](const std::string& id) -> std::optional<DBConnection> {
        if (id != "pg") return std::nullopt;
        // The environment is left at its default, which the expected tooltip "Local, read-only."
        // depends on.
        DBConnection c;
        c.id = "pg";
        c.name = "orders";
        return c;
    };
    l.worktree = [](const std::string& id) -> std::optional<GitWorktree> {
        GitWorktree w;
        w.id = id;
        w.repo = "shop";
        // The name differs from the repository's "Shop" by its capital only, so the main
        // checkout's case can tell which of the two the chip shows.
        if (id == "shop") {
            w.name = "shop";
            w.path = "/home/you/shop";
            w.branch = "main";
            w.isMain = true;
        } else if (id == "shop--fix") {
            w.name = "fix";
            w.path = "/home/you/shop-fix";
            w.branch = "fix/login";
        } else if (id == "shop--detached") {
            // No branch is set, which is how a detached checkout looks here; its tooltip then ends
            // after the path, without a dot and a branch.
            w.name = "detached";
            w.path = "/home/you/shop-detached";
        } else {
            return std::nullopt;
        }
        return w;
    };
    // Knows the bare repository id only. The worktree "shop--gone" still gets the chip "Shop", so
    // the part before the two hyphens must be what is asked for here.
    l.repo = [](const std::string& id) -> std::optional<GitRepo> {
        if (id != "shop") return std::nullopt;
        return GitRepo{"shop", "Shop", "/home/you/shop"};
    };
    l.root = [](const std::string& id) -> std::optional<FileRoot> {
        if (id != "web") return std::nullopt;
        return FileRoot{"web", "website", "/home/you/website", false};
    };
    return l;
}

// `ref` is the connection id for SQL, the checkout id for a diff and the root id for a file or
// shell card. `path` matters for files only. Kinds without a case of their own become a note,
// which ignores both arguments.
CardBody bodyOf(CardBody::Kind kind, const std::string& ref, const std::string& path = "src/app.ts") {
    CardBody b;
    switch (kind) {
        case CardBody::Kind::Sql: b.value = CardBody::Sql{ref, "select 1"}; break;
        case CardBody::Kind::Diff: b.value = CardBody::Diff{ref, "HEAD", ""}; break;
        case CardBody::Kind::File: b.value = CardBody::File{ref, path}; break;
        case CardBody::Kind::Shell: b.value = CardBody::Shell{ref, "make"}; break;
        default: b.value = CardBody::Note{"note"}; break;
    }
    return b;
}

// A card falls back step by step: a diff card tries its worktree, then the repository, then shows
// no chip. A root that is not known still gives a chip, with the id standing in for both the name
// and the folder, whereas an unknown connection gives none.
TEST(CardChips, TheDetailChipFollowsWhatTheCardWorksOn) {
    using K = DetailChip::Kind;
    const QString branch = QStringLiteral("arrow.triangle.branch");
    const QString folder = QStringLiteral("folder");
    const struct {
        const char* name;
        CardBody body;
        std::optional<DetailChip> chip;
    } cases[] = {
        {"a known connection", bodyOf(CardBody::Kind::Sql, "pg"),
         DetailChip{
             K::Connection, {}, QStringLiteral("orders · ro"), QStringLiteral("Local, read-only."), false, "pg"}},
        {"an unknown connection shows nothing", bodyOf(CardBody::Kind::Sql, "gone"), std::nullopt},
        {"a worktree with its branch", bodyOf(CardBody::Kind::Diff, "shop--fix"),
         DetailChip{K::Checkout, branch, QStringLiteral("fix"), QStringLiteral("/home/you/shop-fix · fix/login"),
                    false}},
        {"a detached worktree names only its path", bodyOf(CardBody::Kind::Diff, "shop--detached"),
         DetailChip{K::Checkout, branch, QStringLiteral("detached"), QStringLiteral("/home/you/shop-detached"), false}},
        {"the main worktree shows its repository", bodyOf(CardBody::Kind::Diff, "shop"),
         DetailChip{K::Checkout, branch, QStringLiteral("Shop"), QStringLiteral("/home/you/shop"), false}},
        {"a worktree not loaded shows its repository", bodyOf(CardBody::Kind::Diff, "shop--gone"),
         DetailChip{K::Checkout, branch, QStringLiteral("Shop"), QStringLiteral("/home/you/shop"), false}},
        {"no worktree and no repository", bodyOf(CardBody::Kind::Diff, "elsewhere--x"), std::nullopt},
        {"a file in a known root", bodyOf(CardBody::Kind::File, "web"),
         DetailChip{K::Root, folder, QStringLiteral("website · src/app.ts"),
                    QStringLiteral("/home/you/website/src/app.ts"), true}},
        {"a file in an unknown root names the id", bodyOf(CardBody::Kind::File, "old"),
         DetailChip{K::Root, folder, QStringLiteral("old · src/app.ts"), QStringLiteral("old"), true}},
        {"a shell card names only its root", bodyOf(CardBody::Kind::Shell, "web"),
         DetailChip{K::Root, folder, QStringLiteral("website"), QStringLiteral("/home/you/website"), true}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StoredCardModel model(c.body);
        // The time is only a filler in this table; it would matter for a card that works on
        // nothing, and none of these rows is one.
        EXPECT_EQ(CardChips::of(model, Timestamp::fromMillis(0), shopLookups()).detail, c.chip);
    }
}

// A window's lookups find a linked worktree's card its worktree once the
// worktree has loaded: the root chip names the worktree and its folder, not
// the id that joins the repository's and the worktree's names.
TEST(CardChips, AWindowsRootChipNamesALoadedWorktree) {
    FakeProjectScope scope;
    // Both root lists hold just the main checkout, so "web--feature" cannot be found as a root and
    // has to be found through git's worktrees.
    scope.projectRoots = scope.boxRoots = {FileRoot{"web", "Web", "/work/web", true}};
    FakeGitReads git;
    StoredCardModel model(bodyOf(CardBody::Kind::Shell, "web--feature"));
    // Built once, before git has any worktrees, and used again after they are set. The second
    // expectation holds only if the callbacks ask `git` anew on each call instead of keeping an
    // early answer.
    const CardChipLookups lookups = CardChipLookups::of(scope, git);
    const QString folder = QStringLiteral("folder");
    // Before the worktrees load, the id serves as both text and tooltip.
    EXPECT_EQ(CardChips::of(model, Timestamp::fromMillis(0), lookups).detail,
              (DetailChip{DetailChip::Kind::Root, folder, QStringLiteral("web--feature"),
                          QStringLiteral("web--feature"), true}));

    GitWorktree main{.id = "web", .repo = "web", .name = "web", .path = "/work/web", .isMain = true};
    // Named "web-feature" with one hyphen, unlike its id with two, so the test can see which of
    // them the chip shows.
    GitWorktree feature{.id = "web--feature", .repo = "web", .name = "web-feature", .path = "/work/web-feature"};
    git.setWorktrees("web", {main, feature});
    EXPECT_EQ(CardChips::of(model, Timestamp::fromMillis(0), lookups).detail,
              (DetailChip{DetailChip::Kind::Root, folder, QStringLiteral("web-feature"),
                          QStringLiteral("/work/web-feature"), true}));
}

TEST(CardChips, ACardOnNothingShowsTheDateItWasOpened) {
    StoredCardModel note(bodyOf(CardBody::Kind::Note, ""));
    // 1,700,000,000,000 ms is 14 November 2023, 22:13:20 UTC. The locale is passed in because the
    // order of the date and the 12-hour clock depend on it; without it the expected text would
    // vary with the machine.
    const CardChips chips = CardChips::of(note, Timestamp::fromMillis(1'700'000'000'000), shopLookups(),
                                          QLocale(QLocale::English, QLocale::UnitedStates));
    // Ends the test here if there is no chip, since the next lines dereference it.
    ASSERT_TRUE(chips.detail.has_value());
    EXPECT_EQ(chips.detail->kind, DetailChip::Kind::Date);
    EXPECT_EQ(chips.detail->text, QStringLiteral("11/14/23 10:13 PM"));  // TZ=UTC in the test main
    EXPECT_FALSE(chips.gitignored);
}

TEST(CardChips, OnlyAFileCardOfAnIgnoredFileShowsTheGitignoredChip) {
    // Makes what a file model reports once read; only the ignored flag varies between the cases.
    const auto facts = [](bool ignored) {
        FileCardFacts f;
        f.rootId = "web";
        f.path = "dist/bundle.js";
        f.hasText = true;
        f.gitignored = ignored;
        return f;
    };
    const struct {
        const char* name;
        // The Shell row has facts that say ignored and still expects no chip, so the card's kind
        // must be checked as well as the flag.
        CardBody::Kind kind;
        std::optional<FileCardFacts> facts;  // none: a stored card without a file model
        bool shows;
    } cases[] = {
        {"ignored file", CardBody::Kind::File, facts(true), true},
        {"tracked file", CardBody::Kind::File, facts(false), false},
        {"file not read yet", CardBody::Kind::File, std::nullopt, false},
        {"not a file card", CardBody::Kind::Shell, facts(true), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HeaderFileCard model(bodyOf(c.kind, "web", "dist/bundle.js"));
        // Without facts the model counts as not read, and the chip's path then has to come from
        // the stored body. Both hold "dist/bundle.js", so the text check below is the same for all
        // file rows.
        model.read = c.facts.has_value();
        if (c.facts) model.facts = *c.facts;
        const CardChips chips = CardChips::of(model, Timestamp::fromMillis(0), shopLookups());
        EXPECT_EQ(chips.gitignored, c.shows && c.facts.has_value());
        if (c.kind == CardBody::Kind::File) {
            // The file model's path, or the stored one before the file is read.
            ASSERT_TRUE(chips.detail.has_value());
            EXPECT_EQ(chips.detail->text, QStringLiteral("website · dist/bundle.js"));
        }
    }
    EXPECT_STREQ(CardChips::kGitignoredText, "Gitignored");
    EXPECT_STREQ(CardChips::kGitignoredToolTip,
                 "Ignored by Git. It is not in the repo, and changes here are not in any diff.");
}

// Neighbouring chips are 8 apart, so widths of 60, 100 and 70 need 60 + 100 + 70 + 16 = 246. At
// 245 Gitignored goes and the other two need 168; at 167 the origin goes and the detail needs 100;
// at 99 nothing is left. Each limit is tested at the exact width and one below it.
TEST(CardChips, ANarrowingHeaderDropsGitignoredThenOriginThenDetail) {
    const struct {
        const char* name;
        // A width of 0 means the card has no such chip, and then its gap is not counted either:
        // with no origin, detail and Gitignored fit in 100 + 70 + 8 = 178.
        int room, origin, detail, ignored;
        ShownChips shown;
    } cases[] = {
        {"all fit exactly", 60 + 100 + 70 + 16, 60, 100, 70, {true, true, true}},
        {"Gitignored goes first", 60 + 100 + 70 + 15, 60, 100, 70, {true, true, false}},
        {"origin and detail exactly", 60 + 100 + 8, 60, 100, 70, {true, true, false}},
        {"then the origin", 60 + 100 + 7, 60, 100, 70, {false, true, false}},
        {"detail exactly", 100, 60, 100, 70, {false, true, false}},
        {"then everything", 99, 60, 100, 70, {false, false, false}},
        {"no origin: detail and Gitignored", 100 + 70 + 8, 0, 100, 70, {false, true, true}},
        {"no origin, narrower", 100 + 70 + 7, 0, 100, 70, {false, true, false}},
        {"no detail: the origin alone", 60 + 70 + 7, 60, 0, 70, {true, false, false}},
        {"no detail, narrower still: nothing", 59, 60, 0, 70, {false, false, false}},
        {"no chips at all", 0, 0, 0, 0, {false, false, false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Chips leave in a fixed order, and one that has gone does not return when a wider one
        // goes. At 99 the origin's 60 would fit alone, yet nothing is shown, because the origin
        // was given up before the detail.
        EXPECT_EQ(CardChips::fit(c.room, c.origin, c.detail, c.ignored), c.shown);
    }
}

}  // namespace
}  // namespace tolvan::ui::testing
