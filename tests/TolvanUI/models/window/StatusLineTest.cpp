/*
 * Checks the left side of the status line and the help texts of the window's strip. `leftGroup`
 * turns the active card into an ordered list of pieces that hold ids or names, using lookup
 * callbacks; `branchPiece` then makes the visible look of one branch piece from a git status or,
 * without one, from a worktree. The tests run the two steps separately, so a wrong piece and a
 * wrong label fail in different places. The last test pins the strip's texts, shortcuts included.
 */
#include "TolvanUI/models/window/StatusLine.h"

#include <gtest/gtest.h>

#include "TolvanUI/models/window/StripTexts.h"

namespace tolvan::ui {
namespace {

using PieceKind = StatusPiece::Kind;

// A small world of one connection, one repository with a linked worktree and one plain folder.
// Every other id is unknown, which is how the cases with "gone" test a card that has outlived what
// it pointed at.
StatusLookups shopLookups() {
    StatusLookups lookups;
    lookups.connectionName = [](const std::string& id) -> std::optional<QString> {
        if (id == "db") return QStringLiteral("Shop DB");
        return std::nullopt;
    };
    // One predicate answers for repositories and worktrees alike. A Root card whose id passes gets
    // the branch and database pieces; "notes" fails it, so its card shows only a file or folder.
    lookups.hasRepoOrWorktree = [](const std::string& id) { return id == "shop" || id == "shop--fix"; };
    lookups.rootName = [](const std::string& id) -> std::optional<QString> {
        if (id == "notes") return QStringLiteral("Notes");
        return std::nullopt;
    };
    return lookups;
}

StatusActiveCard cardOn(CardDetail::Kind kind, std::string id, std::optional<QString> path = std::nullopt) {
    return {CardDetail{kind, std::move(id)}, std::move(path)};
}

TEST(StatusLine, TheActiveCardDecidesTheLeftGroup) {
    // Used only when no card is active. A note card is active but points at nothing, so its group
    // is empty instead of falling back to this checkout.
    const std::optional<std::string> firstRepo = std::string("shop--fix");
    const struct {
        const char* name;
        std::optional<StatusActiveCard> card;
        // The order of the pieces is part of the expectation: branch, database, then file. Branch
        // and database pieces carry an id and no text, while connection, file and folder pieces
        // carry text and no id.
        std::vector<StatusPiece> pieces;
    } cases[] = {
        {"no card: first repository's active checkout",
         std::nullopt,
         {{PieceKind::Branch, {}, "shop--fix"}, {PieceKind::Database, {}, "shop--fix"}}},
        {"query card", cardOn(CardDetail::Kind::Connection, "db"), {{PieceKind::Connection, "Shop DB", {}}}},
        {"query card whose connection is gone", cardOn(CardDetail::Kind::Connection, "gone"), {}},
        {"note card", cardOn(CardDetail::Kind::None, ""), {}},
        {"diff card",
         cardOn(CardDetail::Kind::Repo, "shop"),
         {{PieceKind::Branch, {}, "shop"}, {PieceKind::Database, {}, "shop"}}},
        {"file card in a repository",
         cardOn(CardDetail::Kind::Root, "shop", QStringLiteral("src/a.c")),
         {{PieceKind::Branch, {}, "shop"}, {PieceKind::Database, {}, "shop"}, {PieceKind::File, "src/a.c", {}}}},
        {"file card in a folder",
         cardOn(CardDetail::Kind::Root, "notes", QStringLiteral("todo.md")),
         {{PieceKind::File, "todo.md", {}}}},
        {"shell card in a folder", cardOn(CardDetail::Kind::Root, "notes"), {{PieceKind::Folder, "Notes", {}}}},
        {"shell card in an unknown root", cardOn(CardDetail::Kind::Root, "gone"), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(StatusLine::leftGroup(c.card, firstRepo, shopLookups()), c.pieces);
    }
    // With neither a card nor a first repository there is nothing to fall back to.
    EXPECT_TRUE(StatusLine::leftGroup(std::nullopt, std::nullopt, shopLookups()).empty());
}

// Counts appear only when the upstream's branch has the same name as the local one, and a count of
// zero is left out. main against origin/main with 2 ahead and 0 behind shows 2 ahead only; against
// origin/release, 2 ahead and 3 behind show neither.
TEST(StatusLine, BranchPieceShowsCountsOnlyAgainstItsNamesake) {
    // The base that later statuses copy. It has to stay unchanged after its fields are set, since
    // the first case and the tooltip check at the end use it too.
    GitStatus tracking;
    tracking.branch = "main";
    tracking.upstream = "origin/main";
    tracking.ahead = 2;
    tracking.behind = 0;
    GitStatus other = tracking;
    other.upstream = "origin/release";
    other.behind = 3;
    GitStatus detached;
    // Has no branch name, so the label falls back to the first eight characters of the head,
    // "01234567". The two copies below add the tag or branch it was detached at or from, and those
    // words then replace the short hash.
    detached.head = "0123456789abcdef";
    GitStatus merging = tracking;
    merging.behind = 1;
    merging.operation = GitOperation::Merge;
    GitStatus atTag = detached;
    atTag.detachedAt = "v3.0.0";
    GitStatus fromTag = detached;
    fromTag.detachedFrom = "origin/main";
    GitStatus unmerged = tracking;
    unmerged.ahead = 0;
    // A conflicted entry with no operation under way still has to be announced, as "unmerged".
    // Setting `ahead` to zero keeps the counts empty, so only that word is tested.
    unmerged.entries.push_back(GitStatusEntry{.path = "a.txt", .conflicted = true});
    GitWorktree worktree;
    worktree.name = "fix";
    worktree.branch = "fix-login";

    const struct {
        const char* name;
        std::optional<GitStatus> status;
        std::optional<GitWorktree> worktree;
        const char* label;
        std::optional<std::int64_t> behind;
        std::optional<std::int64_t> ahead;
        std::optional<QString> operation;
    } cases[] = {
        {"namesake upstream", tracking, std::nullopt, "Shop \u00B7 main", std::nullopt, 2, std::nullopt},
        {"other upstream", other, std::nullopt, "Shop \u00B7 main", std::nullopt, std::nullopt, std::nullopt},
        {"detached", detached, std::nullopt, "Shop \u00B7 01234567", std::nullopt, std::nullopt, std::nullopt},
        {"merge", merging, std::nullopt, "Shop \u00B7 main", 1, 2, QStringLiteral("merge")},
        // git's words where it names the tag or branch a HEAD was detached at.
        {"detached at a tag", atTag, std::nullopt, "Shop \u00B7 HEAD detached at v3.0.0", std::nullopt, std::nullopt,
         std::nullopt},
        {"moved on from a branch", fromTag, std::nullopt, "Shop \u00B7 HEAD detached from origin/main", std::nullopt,
         std::nullopt, std::nullopt},
        {"unmerged paths with no operation", unmerged, std::nullopt, "Shop \u00B7 main", std::nullopt, std::nullopt,
         QStringLiteral("unmerged")},
        {"worktree without status", std::nullopt, worktree, "fix \u00B7 fix-login", std::nullopt, std::nullopt,
         std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const BranchPieceLook look =
            StatusLine::branchPiece("shop", c.status, c.worktree, QStringLiteral("Shop"), true);
        // The expected labels hold a middle dot as UTF-8 bytes, hence the explicit conversion.
        EXPECT_EQ(look.label, QString::fromUtf8(c.label));
        EXPECT_EQ(look.behind, c.behind);
        EXPECT_EQ(look.ahead, c.ahead);
        EXPECT_EQ(look.operation, c.operation);
    }
    // With no status, no worktree and no name, the id itself becomes the label, and the false
    // passed last goes with a piece that opens no menu and has no tooltip.
    const BranchPieceLook unknown =
        StatusLine::branchPiece("lost--wt", std::nullopt, std::nullopt, std::nullopt, false);
    EXPECT_EQ(unknown.label, "lost--wt");
    EXPECT_FALSE(unknown.opensMenu);
    EXPECT_TRUE(unknown.toolTip.isEmpty());
    EXPECT_EQ(StatusLine::branchPiece("shop", tracking, std::nullopt, QStringLiteral("Shop"), true).toolTip,
              "Shop: Pull, push, commit or switch the branch.");
}

TEST(StripTexts, KeysComeFromTheKeymapTheLinuxWay) {
    EXPECT_EQ(StripTexts::sidebarHelp(), "Show or hide the sidebar (Super+Ctrl+S).");
    EXPECT_EQ(StripTexts::searchHelp(), "Search tables, cards, branches and files (Ctrl+K).");
    // The argument flips the verb, not the shortcut: false means the list is showing and can be
    // hidden, true means it can be shown. The stack and focus texts likewise share one shortcut,
    // since the same keys switch both ways.
    EXPECT_EQ(StripTexts::railHelp(false), "Hide the cards list (Ctrl+Alt+0).");
    EXPECT_EQ(StripTexts::railHelp(true), "Show the cards list (Ctrl+Alt+0).");
    EXPECT_EQ(StripTexts::stackHelp(), "Stack the cards (Ctrl+Shift+Enter).");
    EXPECT_EQ(StripTexts::focusHelp(), "One card fills, the list becomes tabs (Ctrl+Shift+Enter).");
}

}  // namespace
}  // namespace tolvan::ui
