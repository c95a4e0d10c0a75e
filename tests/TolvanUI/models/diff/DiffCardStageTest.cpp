/*
 * Loads a diff card with a faked Git status, then calls its staging, discard and hunk actions and
 * reads what reaches the card's hooks. StageCard records the hook calls in vectors, so a test
 * checks both what was sent and that nothing was sent. The later tests go through the patch model:
 * a file diff is loaded, a hunk command copies the shown hunk into a request, and
 * GitActions::hunkRefusal compares that request with a current diff. The status has to be loaded
 * before a stage state is asked for, and the file diff before a hunk command is performed.
 */
#include <gtest/gtest.h>

#include "TolvanUI/models/diff/DiffCardModel.h"
#include "TolvanUI/models/git/steps/GitActions.h"
#include "TolvanUI/models/patch/PatchDocument.h"
#include "tests/TolvanUI/models/diff/DiffCardFixture.h"

namespace tolvan::ui::testing {
namespace {

using Status = GitFileChange::Status;
// Short names for the tables below. In diffEntry the first status is the staged side and the
// second the unstaged side, followed by the untracked and conflicted flags. So ("x", M, M) has
// changes on both sides, and ("x", nullopt, M) has nothing staged.
constexpr auto M = Status::Modified;
constexpr auto A = Status::Added;

// A working-tree card over this status, with every permission and its
// requests recorded.
struct StageCard {
    DiffCard card;
    // The three vectors keep calls in the order they arrived, so a test can compare them by index.
    std::vector<DiffStageRequest> staged;
    std::vector<PendingDiscard> discards;
    std::vector<std::string> conflicts;

    // An empty path list stands for the files of the status itself, so the summary and the status
    // name the same files. The same right end goes to the card and to its summary, which keeps the
    // two on one range.
    explicit StageCard(std::vector<GitStatusEntry> entries, std::vector<std::string> paths = {},
                       const std::string& to = "WORKTREE")
        : card("HEAD", to) {
        GitStatus status;
        status.entries = std::move(entries);
        // Reads status.entries, since the parameter was moved from just above and can no longer be
        // relied on.
        if (paths.empty())
            for (const auto& entry : status.entries) paths.push_back(entry.path);
        card.load(diffSummary("HEAD", to, paths), status);
        // Grants everything at first; tests about permissions call this again with their own
        // values. The first argument governs staging and the second discarding.
        card.model->staging().setPermissions(true, true, true);
        // The hooks capture this object's address, so a StageCard has to stay where it was built
        // for as long as its card may call them.
        card.model->staging().setOnStage([this](const DiffStageRequest& r) { staged.push_back(r); });
        card.model->staging().setOnRollback([this](const PendingDiscard& d) { discards.push_back(d); });
        card.model->staging().setOnConflict([this](const std::string& p) { conflicts.push_back(p); });
    }
    DiffCardModel& model() { return *card.model; }
};

// The order of the checks matters because an entry can meet several at once. ("x", M, M) with the
// conflict flag is Conflicted, not Partial, and an untracked entry with a staged A is Staged, not
// Unstaged.
TEST(DiffCardStage, StageStatesFollowTheStatusInOrder) {
    const struct Case {
        const char* name;
        GitStatusEntry entry;
        std::optional<StageState> state;
    } cases[] = {
        {"conflicted wins", diffEntry("x", M, M, false, true), StageState::Conflicted},
        {"untracked is unstaged", diffEntry("x", std::nullopt, std::nullopt, true), StageState::Unstaged},
        {"unstaged only", diffEntry("x", std::nullopt, M), StageState::Unstaged},
        {"both", diffEntry("x", M, M), StageState::Partial},
        {"staged only", diffEntry("x", A, std::nullopt), StageState::Staged},
        // Nothing staged decides before untracked is looked at.
        {"untracked with a staged change", diffEntry("x", A, std::nullopt, true), StageState::Staged},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StageCard stage({c.entry});
        EXPECT_EQ(stage.model().staging().stageState("x"), c.state);
    }
    // The same entry gave Partial above. With the index as the right end the card has no stage
    // state to show: a single lookup is empty, and the list leaves the file out rather than
    // calling it unstaged.
    StageCard index({diffEntry("x", M, M)}, {}, "INDEX");
    EXPECT_EQ(index.model().staging().stageState("x"), std::nullopt);
    EXPECT_TRUE(index.model().staging().stageStates({"x"}).empty());
}

// Runs each action on the same five files, one per kind of state. A partial file counts as having
// something to stage and something to unstage, while a conflicted one is never part of a stage
// request.
TEST(DiffCardStage, SendsTheStageRequestsOfFilesFoldersAndLists) {
    const std::vector<GitStatusEntry> entries = {
        diffEntry("src/a.c", M, std::nullopt),                 // staged
        diffEntry("src/b.c", std::nullopt, M),                 // unstaged
        diffEntry("src/c.c", M, M),                            // partial
        diffEntry("new.c", std::nullopt, std::nullopt, true),  // untracked
        diffEntry("both.c", M, M, false, true),                // conflicted
    };
    using Cmd = GitStageCommand;
    // The sent list holds the expected requests in order, each with its command and paths. The
    // conflicts list holds the paths expected at the conflict hook, which a toggle on a conflicted
    // file calls in place of a stage request.
    const struct Case {
        const char* name;
        std::function<void(DiffStaging&)> act;
        std::vector<std::pair<Cmd, std::vector<std::string>>> sent;
        std::vector<std::string> conflicts;
    } cases[] = {
        {"toggle staged", [](DiffStaging& s) { s.toggleStage("src/a.c"); }, {{Cmd::Unstage, {"src/a.c"}}}, {}},
        {"toggle untracked", [](DiffStaging& s) { s.toggleStage("new.c"); }, {{Cmd::Stage, {"new.c"}}}, {}},
        {"toggle partial", [](DiffStaging& s) { s.toggleStage("src/c.c"); }, {{Cmd::Stage, {"src/c.c"}}}, {}},
        {"toggle conflicted", [](DiffStaging& s) { s.toggleStage("both.c"); }, {}, {"both.c"}},
        {"toggle unknown", [](DiffStaging& s) { s.toggleStage("gone.c"); }, {}, {}},
        {"stage all",
         [](DiffStaging& s) {
             s.stageAll(Cmd::Stage, {"src/a.c", "src/b.c", "src/c.c", "new.c", "both.c"});
         },
         {{Cmd::Stage, {"src/b.c", "src/c.c", "new.c"}}},
         {}},
        {"unstage all",
         [](DiffStaging& s) {
             // The mirror of the row above: src/b.c and new.c have nothing staged, so src/a.c and
             // src/c.c remain. both.c has a staged side too, but its conflict still keeps it out.
             s.stageAll(Cmd::Unstage, {"src/a.c", "src/b.c", "src/c.c", "new.c", "both.c"});
         },
         {{Cmd::Unstage, {"src/a.c", "src/c.c"}}},
         {}},
        {"folder with a staged and others",
         [](DiffStaging& s) {
             // A folder that isn't fully staged is completed first: src/b.c decides the direction,
             // and src/a.c is left out as it is already staged. With src/a.c alone, in the next
             // row, the same call unstages.
             s.toggleFolderStage({"src/a.c", "src/b.c"});
         },
         {{Cmd::Stage, {"src/b.c"}}},
         {}},
        {"folder all staged",
         [](DiffStaging& s) { s.toggleFolderStage({"src/a.c"}); },
         {{Cmd::Unstage, {"src/a.c"}}},
         {}},
        {"folder of a conflict only", [](DiffStaging& s) { s.toggleFolderStage({"both.c"}); }, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new card for each row keeps requests recorded by one action out of the next row's
        // count.
        StageCard stage(entries);
        c.act(stage.model().staging());
        // Stops here on a wrong count, because the loop below indexes the recorded requests by the
        // expected size.
        ASSERT_EQ(stage.staged.size(), c.sent.size());
        for (std::size_t i = 0; i < c.sent.size(); ++i) {
            EXPECT_EQ(stage.staged[i].request.command, c.sent[i].first);
            EXPECT_EQ(stage.staged[i].request.paths, c.sent[i].second);
            // Whole-file requests carry neither a hunk range nor the hunk's text; a request with
            // either would be about part of a file.
            EXPECT_FALSE(stage.staged[i].request.hunk);
            EXPECT_FALSE(stage.staged[i].hunk);
        }
        EXPECT_EQ(stage.conflicts, c.conflicts);
    }
    StageCard folder(entries);
    // A folder's state sums up its files but passes over conflicted ones. One staged and one
    // unstaged file make Partial, a staged file beside a conflict is still Staged, and a conflict
    // alone leaves no state, which is why toggling such a folder sends nothing.
    EXPECT_EQ(folder.model().staging().folderStageState({"src/a.c", "src/b.c"}), StageState::Partial);
    EXPECT_EQ(folder.model().staging().folderStageState({"src/a.c", "both.c"}), StageState::Staged);
    EXPECT_EQ(folder.model().staging().folderStageState({"both.c"}), std::nullopt);
}

TEST(DiffCardStage, NothingIsSentWithoutItsPermission) {
    // Both files would react if allowed: a.c can be staged and discarded, and b.c would go to the
    // conflict hook. Empty records therefore come from the permissions and not from the status.
    StageCard stage({diffEntry("a.c", std::nullopt, M), diffEntry("b.c", M, M, false, true)});
    stage.model().staging().setPermissions(false, false, false);
    stage.model().staging().toggleStage("a.c");
    stage.model().staging().stageAll(GitStageCommand::Stage, {"a.c"});
    stage.model().staging().toggleStage("b.c");
    stage.model().staging().rollback({"a.c"}, std::nullopt);
    EXPECT_TRUE(stage.staged.empty());
    EXPECT_TRUE(stage.conflicts.empty());
    EXPECT_TRUE(stage.discards.empty());
}

// A rename is one status entry under the new name that also holds the old one. Discarding works on
// entries, so a path is sent if it has an entry of its own, and an old name without one leads to
// the new name.
TEST(DiffCardStage, DiscardsTouchTheOtherSideOfARenameOnlyWhenItHasAnEntry) {
    GitStatusEntry renamed = diffEntry("new.c", Status::Renamed, std::nullopt);
    renamed.oldPath = "old.c";
    GitDiffSummary summary = diffSummary("HEAD", "WORKTREE", {"new.c", "a.c"});
    // The old name is set on the summary's file as well as on the status entry, so both describe
    // the same rename. Index 0 is new.c, the first path given above.
    summary.files[0].oldPath = "old.c";
    // Asked is what the user picked and sent is what a discard would touch. Asking for new.c gives
    // new.c alone, until old.c exists again as an untracked file with its own entry; then both are
    // returned, the asked one first.
    const struct Case {
        const char* name;
        std::vector<GitStatusEntry> entries;
        std::vector<std::string> asked;
        std::vector<std::string> sent;
    } cases[] = {
        {"new name alone", {renamed}, {"new.c"}, {"new.c"}},
        {"old name made again",
         {renamed, diffEntry("old.c", std::nullopt, std::nullopt, true)},
         {"new.c"},
         {"new.c", "old.c"}},
        {"old name asked", {renamed}, {"old.c"}, {"new.c"}},
        {"nothing to discard", {renamed}, {"a.c"}, {}},
        {"conflicted is never sent", {renamed, diffEntry("a.c", M, M, false, true)}, {"a.c", "new.c"}, {"new.c"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Uses DiffCard directly, because StageCard builds its own summary from plain paths and
        // could not carry the old name.
        DiffCard card;
        GitStatus status;
        status.entries = c.entries;
        card.load(summary, status);
        card.model->staging().setPermissions(true, true, true);
        EXPECT_EQ(card.model->staging().discardPaths(c.asked), c.sent);
    }
}

// A discard over several files gets a name for the confirmation, while one over a single file
// leaves it empty. The new files among them are counted apart: here src/b.c, which is added, and
// top.c, which is untracked.
TEST(DiffCardStage, NamesDiscardsOfManyFilesAndCountsTheNewOnes) {
    const std::vector<GitStatusEntry> entries = {
        diffEntry("src/a.c", std::nullopt, M),
        diffEntry("src/b.c", A, std::nullopt),
        diffEntry("top.c", std::nullopt, std::nullopt, true),
        diffEntry("lib/x.c", std::nullopt, M),
    };
    // Newness comes from the status of the files actually covered. All four files count 2, but the
    // filtered list of src/a.c, top.c and lib/x.c counts 1, since src/b.c is not in it.
    const struct Case {
        const char* name;
        std::function<void(DiffCardModel&)> act;
        std::optional<std::string> named;
        std::vector<std::string> paths;
        std::int64_t newFiles;
    } cases[] = {
        {"folder",
         [](DiffCardModel& m) { m.staging().rollbackFolder("src"); },
         "src (2 files)",
         {"src/a.c", "src/b.c"},
         1},
        {"folder of one", [](DiffCardModel& m) { m.staging().rollbackFolder("lib"); }, "lib (1 file)", {"lib/x.c"}, 0},
        {"all",
         [](DiffCardModel& m) { m.staging().rollbackAll(); },
         "all 4 files",
         {"src/a.c", "src/b.c", "top.c", "lib/x.c"},
         2},
        {"filtered",
         [](DiffCardModel& m) {
             m.list().setOrder({"src/a.c", "top.c", "lib/x.c"});
             // The flag changes the wording, not the choice of files: the paths come from the
             // order set just before, and the name says filtered instead of all.
             m.list().setFiltered(true);
             m.staging().rollbackAll();
         },
         "the 3 filtered files",
         {"src/a.c", "top.c", "lib/x.c"},
         1},
        {"one of the list",
         [](DiffCardModel& m) {
             // With one file in the list, discarding all is treated like a single file and has no
             // name. A folder with one file keeps its name, as the lib row shows.
             m.list().setOrder({"top.c"});
             m.staging().rollbackAll();
         },
         std::nullopt,
         {"top.c"},
         1},
        {"single file",
         [](DiffCardModel& m) { m.staging().rollback({"lib/x.c"}, std::nullopt); },
         std::nullopt,
         {"lib/x.c"},
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StageCard stage(entries);
        // Gives the card its list before the action runs, as rollbackAll takes its files from that
        // order. Rows that need a shorter list replace it inside their action.
        stage.model().list().setOrder({"src/a.c", "src/b.c", "top.c", "lib/x.c"});
        c.act(stage.model());
        // Even a discard of many files is one pending request; the check also guards the index
        // below.
        ASSERT_EQ(stage.discards.size(), 1u);
        const PendingDiscard& pending = stage.discards[0];
        EXPECT_EQ(pending.checkout, "api");
        EXPECT_EQ(pending.request.command, GitStageCommand::Discard);
        EXPECT_EQ(pending.request.paths, c.paths);
        EXPECT_FALSE(pending.request.hunk);
        EXPECT_EQ(pending.named, c.named);
        EXPECT_EQ(pending.newFiles, c.newFiles);
    }
}

// Follows a hunk command from the shown diff to the request, then checks that request against
// diffs that might be current by the time it is sent. The hunk's text travels with its range so
// that a changed hunk can be told apart.
TEST(DiffCardStage, AHunkActionCarriesTheHunkAsShownAndActsOnlyOnAnIdenticalOne) {
    StageCard stage({diffEntry("a.c", M, M)});
    stage.card.client->respondAlways("fileDiff",
                                     [](const tolvan::testing::FakeCall&) { return diffOf("a.c", "new", 2); });
    // The load has to finish before the commands below, which take their hunk from the loaded
    // diff; drain runs it to its end.
    auto loading = stage.model().fileLoads().loadFileDiff("a.c");
    stage.card.drain();
    // Hunk indexes start at 0. The diff has two hunks, so 1 is the second and 2 points past the
    // end and sends nothing.
    stage.model().patch().perform(PatchAction::hunkCommand(GitStageCommand::Unstage, 1), "a.c");
    stage.model().patch().perform(PatchAction::hunkCommand(GitStageCommand::Stage, 2), "a.c");  // out of range
    ASSERT_EQ(stage.staged.size(), 1u);
    const DiffStageRequest& sent = stage.staged[0];
    EXPECT_EQ(sent.request.command, GitStageCommand::Unstage);
    EXPECT_EQ(sent.request.paths, std::vector<std::string>{"a.c"});
    EXPECT_EQ(sent.request.hunk, (GitHunkRange{11, 1, 11, 1}));
    ASSERT_TRUE(sent.hunk);
    EXPECT_EQ(*sent.hunk, diffOf("a.c", "new", 2).hunks[1]);

    // A range alone is not enough. The row with other lines has a hunk at the same 11,1,11,1 but
    // different text, and the row for b.c has equal hunks under another path; neither matches.
    const struct Case {
        const char* name;
        GitFileDiff current;
        bool matches;
    } cases[] = {
        {"same diff", diffOf("a.c", "new", 2), true},
        {"the hunk moved up",
         [] {
             GitFileDiff d = diffOf("a.c", "new", 1);
             d.hunks.push_back(diffOf("a.c", "new", 2).hunks[1]);
             return d;
         }(),
         true},
        {"same range, other lines", diffOf("a.c", "other", 2), false},
        {"other file", diffOf("b.c", "new", 2), false},
    };
    // The window's one check before it sends, on what the card handed over.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A refusal is an optional message, so an empty one means the hunk may be applied.
        EXPECT_EQ(!GitActions::hunkRefusal(c.current, sent), c.matches);
    }
    // Without a hunk there is nothing to compare, so a whole-file request is not refused, even
    // against an empty diff.
    DiffStageRequest whole;
    whole.request.paths = {"a.c"};
    EXPECT_FALSE(GitActions::hunkRefusal(GitFileDiff{}, whole));
}

// Staging commands need a change on the side they take from: a staged-only file has no Stage, an
// unstaged-only one no Unstage. Without the staging permission nothing is offered, even where
// discarding is allowed, and a conflicted file offers nothing either.
TEST(DiffCardStage, HunkActionsFollowTheStageStateAndThePermissions) {
    using Cmd = GitStageCommand;
    const struct Case {
        const char* name;
        GitStatusEntry entry;
        bool canStage, canDiscard;
        std::vector<Cmd> actions;
    } cases[] = {
        {"staged", diffEntry("a.c", M, std::nullopt), true, true, {Cmd::Unstage, Cmd::Discard}},
        {"unstaged", diffEntry("a.c", std::nullopt, M), true, true, {Cmd::Stage, Cmd::Discard}},
        {"partial", diffEntry("a.c", M, M), true, true, {Cmd::Stage, Cmd::Unstage, Cmd::Discard}},
        {"partial without discard", diffEntry("a.c", M, M), true, false, {Cmd::Stage, Cmd::Unstage}},
        {"no staging", diffEntry("a.c", M, M), false, true, {}},
        {"conflicted", diffEntry("a.c", M, M, false, true), true, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StageCard stage({c.entry});
        stage.model().staging().setPermissions(c.canStage, c.canDiscard, true);
        EXPECT_EQ(stage.model().patch().state("a.c").hunkActions, c.actions);
    }
}

// In a partly staged file each hunk offers what applies to it alone: a staged
// hunk only unstage, an unstaged one stage and rollback, one that is partly
// staged nothing (the whole file still can), and its header says which.
TEST(DiffCardStage, EachHunkOfAPartlyStagedFileOffersWhatAppliesToIt) {
    using Cmd = GitStageCommand;
    StageCard stage({diffEntry("a.c", M, M)});
    GitFileDiff staged;  // HEAD against the index: the first hunk, and part of the third
    staged.path = "a.c";
    staged.hunks = {diffHunk(1, "old", "new"), diffHunk(21, "old", "half")};
    GitFileDiff unstaged;  // the index against the working tree: the second, and the rest of the third
    unstaged.path = "a.c";
    unstaged.hunks = {diffHunk(11, "old", "new"), diffHunk(21, "half", "new")};
    // Answers by the range asked for. The index as the right end is the staged side, the index as
    // the left end is the unstaged side, and any other range gets the full diff with all three
    // hunks.
    stage.card.client->respondAlways("fileDiff", [staged, unstaged](const tolvan::testing::FakeCall& call) {
        if (call.args.at(2) == "INDEX") return staged;
        if (call.args.at(1) == "INDEX") return unstaged;
        return diffOf("a.c", "new", 3);
    });
    auto loading = stage.model().fileLoads().loadFileDiff("a.c");
    stage.card.drain();
    const PatchState state = stage.model().patch().state("a.c");
    // The file as a whole keeps all three commands. The offers narrow them per hunk index, and the
    // split hunk has an entry with an empty list, which differs from having no entry.
    EXPECT_EQ(state.hunkActions, (std::vector<Cmd>{Cmd::Stage, Cmd::Unstage, Cmd::Discard}));
    EXPECT_EQ(state.hunkOffers,
              (std::map<int, std::vector<Cmd>>{{0, {Cmd::Unstage}}, {1, {Cmd::Stage, Cmd::Discard}}, {2, {}}}));

    const auto documents = PatchDocument::build(PatchSource::make(diffOf("a.c", "new", 3), M), state, nullptr,
                                                PatchLayout::Unified, stage.card.font);
    const PatchDocument& doc = *documents.front();
    const auto header = [&](int hunk) { return doc.rowText(doc.headers()[static_cast<std::size_t>(hunk)]).toString(); };
    EXPECT_TRUE(header(0).contains(QStringLiteral("unstage")));
    // The word unstage contains stage, so a plain search would match both. Looking for the marker
    // with its leading spaces finds the stage action alone.
    EXPECT_FALSE(header(0).contains(QStringLiteral("@@      stage")));
    EXPECT_TRUE(header(1).contains(QStringLiteral("@@      stage")));
    EXPECT_TRUE(header(0).endsWith(QStringLiteral("staged")));
    EXPECT_FALSE(header(1).contains(QStringLiteral("unstage")));
    EXPECT_FALSE(header(1).contains(QStringLiteral("staged")));
    EXPECT_TRUE(header(2).endsWith(QStringLiteral("partly staged")));
    // The menu follows the same offers as the header: one item for the staged hunk, none for the
    // split one.
    ASSERT_EQ(doc.hunkMenuItems(0, true).size(), 1u);
    EXPECT_EQ(doc.hunkMenuItems(0, true)[0].title, QStringLiteral("Unstage This Hunk (u)"));
    EXPECT_TRUE(doc.hunkMenuItems(2, true).empty());

    // A new status (a hunk was staged meanwhile) drops what the sides said.
    GitStatus now;
    now.entries = {diffEntry("a.c", M, std::nullopt)};
    stage.model().setStatus(now);
    // The offers were worked out from sides that the new status has outdated. Without them the
    // file falls back to the commands its status allows, here Unstage and Discard for a file that
    // is now fully staged.
    EXPECT_TRUE(stage.model().patch().state("a.c").hunkOffers.empty());
    EXPECT_EQ(stage.model().patch().state("a.c").hunkActions, (std::vector<Cmd>{Cmd::Unstage, Cmd::Discard}));
}

// Where nothing of a hunk is on the side a step cuts from, the window says so
// in the box's words, not that the hunk changed.
TEST(DiffCardStage, AHunkWithNothingToTakeIsRefusedInTheBoxsWords) {
    const GitHunk shown = diffHunk(11, "old", "new");
    const struct {
        GitStageCommand command;
        const char* refusal;
    } cases[] = {
        {GitStageCommand::Unstage, "Nothing of this hunk is staged."},
        {GitStageCommand::Stage, "Nothing of this hunk is left to stage."},
        {GitStageCommand::Discard, "Nothing of this hunk is left to discard."},
    };
    GitFileDiff elsewhere;
    elsewhere.path = "a.c";
    elsewhere.hunks = {diffHunk(1, "old", "new")};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.refusal);
        DiffStageRequest asked;
        asked.request.command = c.command;
        asked.request.paths = {"a.c"};
        asked.request.hunk = GitHunkRange{11, 1, 11, 1};
        asked.hunk = shown;
        EXPECT_EQ(GitActions::hunkRefusal(elsewhere, asked), std::optional<std::string>(c.refusal));
        // hunkApplies has to agree with the refusal above, as both judge the same hunk against the
        // same diff.
        EXPECT_FALSE(GitActions::hunkApplies(c.command, shown, elsewhere));
    }
}

}  // namespace
}  // namespace tolvan::ui::testing
