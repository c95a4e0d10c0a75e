// What a person reads in a real window over the program's in-process box in
// every state git can stop in or stand in (those of
// tests/support/GitCheckoutStates, each made once by the real git): the
// sidebar's state line and change counts, the status bar's branch piece,
// the changes card's operation bar and commit box, its header and rows, the
// first lines of its first file's patch, and the log card's rows.

#include "tests/support/GitCheckoutStates.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QTest>

#include "TolvanCore/git/GitRepo.h"
#include "TolvanCore/git/status/GitStatus.h"
#include "TolvanUI/models/app/AppModel.h"
#include "TolvanUI/models/cards/WorkspaceCard.h"
#include "TolvanUI/models/changes/FileList.h"
#include "TolvanUI/models/diff/DiffCardModel.h"
#include "TolvanUI/models/git/state/GitCardLinks.h"
#include "TolvanUI/models/git/state/GitState.h"
#include "TolvanUI/models/git/state/GitStepRunner.h"
#include "TolvanUI/models/git/steps/GitSteps.h"
#include "TolvanUI/models/log/LogCardModel.h"
#include "TolvanUI/models/patch/PatchDocument.h"
#include "TolvanUI/models/projects/FolderAdding.h"
#include "TolvanUI/models/repos/RepoSection.h"
#include "TolvanUI/models/workspace/Workspace.h"
#include "TolvanUI/views/changes/FileListRowModel.h"
#include "TolvanUI/views/changes/FileListRows.h"
#include "TolvanUI/views/changes/FileListView.h"
#include "TolvanUI/views/deck/ErrorBox.h"
#include "TolvanUI/views/diff/CommitBox.h"
#include "TolvanUI/views/diff/ConflictPanel.h"
#include "TolvanUI/views/diff/DiffCardHeader.h"
#include "TolvanUI/views/diff/DiffCardView.h"
#include "TolvanUI/views/diff/FileDiffPane.h"
#include "TolvanUI/views/diff/OperationBar.h"
#include "TolvanUI/views/diff/StatusCounts.h"
#include "TolvanUI/views/git/RepoBranch.h"
#include "TolvanUI/views/log/LogCardView.h"
#include "TolvanUI/views/patch/PatchPane.h"
#include "TolvanUI/views/repos/RepoRowView.h"
#include "TolvanUI/views/repos/RepoSectionView.h"
#include "TolvanUI/views/shell/ProjectWindow.h"
#include "tests/Tolvanbox/support/ShellWindow.h"
#include "tests/Tolvanbox/support/VisibleText.h"
#include "tests/support/GitSandbox.h"

namespace tolvan::ui {
namespace {

namespace fs = std::filesystem;
using tolvan::testing::eventually;
using tolvan::testing::ShellWindow;
using Strings = std::vector<std::string>;

// Gives UTF-8, the form the expected texts in this file are compared in.
std::string str(const QString& s) { return s.toStdString(); }

// The repository's rows of the sidebar as they read: the header with its
// branch line, the changes and the staged rows with their counts.
Strings sidebarLines(const RepoSectionView& view, const std::string& repoId) {
    Strings out;
    for (const RepoRow& row : view.section().rows()) {
        // The section holds the rows of every added repository, so the other ones are dropped
        // here.
        if (row.repoId != repoId) continue;
        if (row.kind != RepoRow::Kind::Header && row.kind != RepoRow::Kind::Changes &&
            row.kind != RepoRow::Kind::Staged)
            continue;
        // Two spaces stand for each level, so a row at level 1 reads "  Changes" under its header.
        std::string line = std::string(static_cast<std::size_t>(row.level) * 2, ' ') + str(row.title);
        auto* rowView = qobject_cast<RepoRowView*>(view.rowView(row.key));
        // A row that the model has but the screen does not is still listed, with a mark, so a
        // comparison fails on a hidden row instead of passing over it.
        if (!rowView || !rowView->isVisible()) {
            out.push_back(line + " (not shown)");
            continue;
        }
        // The model's trailing text is the default, which serves the count rows. A row with a
        // branch widget is read from that widget instead: its label if it has one, else a button
        // with text, else the sync title joined with the badge, if any.
        std::string trailing = str(row.trailing);
        if (auto* branch = qobject_cast<RepoBranch*>(rowView->trailingWidget())) {
            if (branch->label()) trailing = str(branch->label()->text());
            else if (branch->button() && !branch->button()->text().isEmpty()) trailing = str(branch->button()->text());
            else trailing = str(branch->state().syncTitle + branch->state().badge.value_or(QString()));
        }
        // The bar is added only when there is something after it, so a row without counts reads "
        // Changes" and one with a modified file "  Changes | 1M".
        out.push_back(line + (trailing.empty() ? "" : " | " + trailing));
    }
    return out;
}

// The changes card's header as it reads: the file count and the status
// counts beside it.
std::string cardHeader(const DiffCardView& view) {
    // Only visible parts are read, so a header with everything hidden gives an empty string.
    std::string out;
    if (view.header()->filesLabel()->isVisible()) out = str(view.header()->filesLabel()->text());
    // The cast and the visibility check share one condition: a missing counts widget and a hidden
    // one both add nothing. Each item follows after a single space, as in "1 modified 1 untracked
    // 1 staged".
    if (auto* counts = qobject_cast<StatusCounts*>(view.header()->statusCounts()); counts && counts->isVisible())
        for (const StatusCountsText::Item& item : counts->shownItems()) out += " " + str(item.text);
    return out;
}

// The file list's rows: "U a.txt +4 −0", a folder as "in/".
Strings cardRows(const DiffCardView& view) {
    Strings out;
    // The entries come from the rows the view holds, in their shown order, and not from git's own
    // list. An entry that is no folder is taken to be a file and is dereferenced without a further
    // check.
    for (const FileList::Entry& entry : view.fileList()->rows()->rows().entries()) {
        if (const FolderRow* folder = entry.folder()) {
            out.push_back(std::string(static_cast<std::size_t>(folder->depth) * 2, ' ') + str(folder->name) + "/");
            continue;
        }
        const FileRow& file = *entry.file();
        const FileRow::Counts counts = file.counts();
        // Depth, mark, folder part and name are joined in this order, so a modified a.txt in the
        // folder in starts as "M in/a.txt". A file without a folder part gets no slash.
        std::string line = std::string(static_cast<std::size_t>(file.depth) * 2, ' ') + str(file.leadingMark().text) +
                           " " + (file.folderPart() ? str(*file.folderPart()) + "/" : "") + str(file.name());
        // A word takes the place of both numbers when the row has one: the untracked file of the
        // unborn state reads "? new.txt New", while a tracked one reads "M a.txt +1 −1".
        line += counts.word ? " " + str(*counts.word) : " " + str(counts.added) + " " + str(counts.removed);
        // The mark's symbol name is what tells the staging apart in the expected rows: "square"
        // for an unstaged change, "minus.square.fill" for a.txt with both staged and unstaged
        // changes, and "exclamationmark.triangle.fill" for a conflict.
        if (const auto mark = file.stageMark()) line += " [" + str(mark->symbol) + "]";
        out.push_back(line);
    }
    return out;
}

std::string number(const std::optional<std::int64_t>& n) { return n ? std::to_string(*n) : "-"; }

// The patch's first rows as the pane draws them: kind, old and new line
// number, text, at most `limit` rows; a fold of hidden lines reads as its
// labels.
Strings patchRows(const PatchDocument& document, std::size_t limit) {
    Strings out;
    // Rows and text lines run in parallel: row i describes line i of the document's text.
    // Splitting on the newline keeps empty lines, which this pairing depends on.
    const QStringList lines = document.text().split(QLatin1Char('\n'));
    for (std::size_t i = 0; i < document.rows().size() && out.size() < limit; ++i) {
        const PatchDocument::Row& row = document.rows()[i];
        // A kind that no case names keeps the "?", which then shows up in the comparison.
        const char* kind = "?";
        switch (row.kind) {
            case PatchDocument::Row::Kind::Header: kind = "@"; break;
            case PatchDocument::Row::Kind::Context: kind = " "; break;
            case PatchDocument::Row::Kind::Added: kind = "+"; break;
            case PatchDocument::Row::Kind::Removed: kind = "-"; break;
            case PatchDocument::Row::Kind::Filler: kind = "_"; break;
            case PatchDocument::Row::Kind::Expander: kind = "~"; break;
            case PatchDocument::Row::Kind::Note: kind = "!"; break;
        }
        // A row beyond the last text line reads as empty text, so the index never runs past the
        // list.
        std::string text = i < static_cast<std::size_t>(lines.size()) ? str(lines[static_cast<qsizetype>(i)]) : "";
        // A conflict marker's label names a commit.
        if (text.starts_with("<<<<<<<") || text.starts_with(">>>>>>>")) text.resize(7);
        out.push_back(std::string(kind) + " " + number(row.oldLine) + " " + number(row.newLine) + " " + text);
    }
    return out;
}

// The one view of this kind the window shows; none when it shows none.
template <typename View>
View* shown(const QWidget& window) {
    // The search goes through the whole widget tree, and a view counts only while it is visible on
    // screen, so views kept but hidden do not matter.
    View* found = nullptr;
    for (View* v : window.findChildren<View*>())
        if (v->isVisible()) {
            // This is an EXPECT because the function returns a value, and the fatal ASSERT forms
            // compile only in functions returning void. Callers poll this function, so even a
            // short moment with two visible views of one kind fails the test; that is why each
            // card is closed and seen to be gone before the next opens.
            EXPECT_EQ(found, nullptr) << "two cards shown at once";
            found = v;
        }
    return found;
}

// Holds one sandbox for the whole suite, because making the states runs the real git many times.
// The tests share these folders, so a test that changes a checkout changes it for the ones after
// it.
class GitCheckoutStatesWindow : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The pointer has to be set before the states are made, since the callback below reads the
        // sandbox's root through it.
        sandbox_ = new tolvan::testing::GitSandbox;
        // The callback turns a state's index into its folder under "states". The test builds the
        // same path from the state's name, so the two must stay alike or the folders will not be
        // found.
        tolvan::testing::makeGitCheckoutStates(*sandbox_, [](std::size_t i) {
            return sandbox_->root() / "states" /
                   tolvan::testing::gitCheckoutStateFolder(tolvan::testing::gitCheckoutStates()[i].name);
        });
    }
    static void TearDownTestSuite() {
        delete sandbox_;
        // Cleared so that no dangling pointer stays behind once the folders are gone.
        sandbox_ = nullptr;
    }

    // A raw pointer lets the suite hooks decide when the sandbox is made and removed, instead of
    // static initialisation and the end of the program.
    static tolvan::testing::GitSandbox* sandbox_;
};

tolvan::testing::GitSandbox* GitCheckoutStatesWindow::sandbox_ = nullptr;

// Gathers what is read from the window for one state, so that one comparison covers it all and a
// failure prints the whole picture. The expected table fills the fields by position: a field moved
// or inserted here shifts the meaning of each entry there.
struct Seen {
    Strings sidebar;
    std::string header;
    Strings rows;
    std::string pane;  // what the file pane shows before any click
    Strings patch;
    Strings log;
    std::string bar;    // the status bar's branch piece for the changes card
    std::string strip;  // the operation bar, and whether the commit box shows
    // Compares member by member, so a new field takes part in the comparison without further work.
    bool operator==(const Seen&) const = default;
};

// GoogleTest finds this function through the type's namespace and calls it for a failed
// comparison; without it the value would print as raw bytes. Texts stand in quotes so that leading
// spaces, which carry meaning in rows and patches, can be seen.
void PrintTo(const Seen& s, std::ostream* os) {
    auto list = [os](const char* name, const Strings& lines) {
        *os << "\n  " << name << ":";
        for (const std::string& l : lines) *os << "\n    \"" << l << "\"";
    };
    list("sidebar", s.sidebar);
    *os << "\n  bar: \"" << s.bar << "\"";
    *os << "\n  strip: \"" << s.strip << "\"";
    *os << "\n  header: \"" << s.header << "\"";
    list("rows", s.rows);
    *os << "\n  pane: \"" << s.pane << "\"";
    list("patch", s.patch);
    list("log", s.log);
}

// Adds the checkouts to one window, then takes the states one at a time: open the changes card,
// read it, close it, do the same with the log card, and read the sidebar last.
TEST_F(GitCheckoutStatesWindow, EveryStateReadsAsGitLeftIt) {
    ShellWindow run(sandbox_->root() / "data");
    ProjectWindow* window = run.window;
    ASSERT_NE(run.session, nullptr);
    ASSERT_TRUE(run.loaded());
    AppModel& model = run.model();
    const auto states = tolvan::testing::gitCheckoutStates();
    // One entry per state, in the order of the states list, since the loop pairs them by index.
    // The short hashes in the texts are git's own, so they hold only while the commits are made
    // with the same content, author, dates and messages; a change there changes them all. An empty
    // patch means that the pane showed a note instead.
    const struct {
        const char* state;
        Seen seen;
    } expected[] = {
        {"merge",
         {{"merge | Merge · 1 !", "  Changes"},
          "1 file · 1 conflicted",
          {"M a.txt +4 −0 [exclamationmark.triangle.fill]"},
          "a.txt: 1 conflict Both sides changed it. Pick what stays in the merge window, line by line. Ours this "
          "branch Theirs the merged branch",
          {"@ - - ▾ @@ -1,6 +1,10 @@", "  1 1 1", "  2 2 2", "+ - 3 <<<<<<<", "  3 4 main",
           "+ - 5 =======", "+ - 6 side", "+ - 7 >>>>>>>", "  4 8 4", "  5 9 5", "  6 10 6"},
          {"main", "base"},
          "merge · main merge",
          "Merge stopped · 1 conflicted:"}},
        {"rebase",
         {{"rebase | Rebase · 1 !", "  Changes"},
          "1 file · 1 conflicted",
          {"M a.txt +4 −0 [exclamationmark.triangle.fill]"},
          "a.txt: 1 conflict Both sides changed it. Pick what stays in the merge window, line by line. Ours the branch "
          "you rebase onto Theirs your commit",
          {"@ - - ▾ @@ -1,6 +1,10 @@", "  1 1 1", "  2 2 2", "+ - 3 <<<<<<<", "  3 4 main",
           "+ - 5 =======", "+ - 6 side", "+ - 7 >>>>>>>", "  4 8 4", "  5 9 5", "  6 10 6"},
          {"main", "base"},
          "rebase · c1209fb4 rebase",
          "Rebase stopped · 1 conflicted:"}},
        {"rebase --apply",
         {{"rebase---apply | Rebase · 1 !", "  Changes"},
          "1 file · 1 conflicted",
          {"M a.txt +4 −0 [exclamationmark.triangle.fill]"},
          "a.txt: 1 conflict Both sides changed it. Pick what stays in the merge window, line by line. Ours the branch "
          "you rebase onto Theirs your commit",
          {"@ - - ▾ @@ -1,6 +1,10 @@", "  1 1 1", "  2 2 2", "+ - 3 <<<<<<<", "  3 4 main",
           "+ - 5 =======", "+ - 6 side", "+ - 7 >>>>>>>", "  4 8 4", "  5 9 5", "  6 10 6"},
          {"main", "base"},
          "rebase---apply · c1209fb4 rebase",
          "Rebase stopped · 1 conflicted:"}},
        {"cherry-pick",
         {{"cherry-pick | Cherry-pick · 1 !", "  Changes"},
          "1 file · 1 conflicted",
          {"M a.txt +4 −0 [exclamationmark.triangle.fill]"},
          "a.txt: 1 conflict Both sides changed it. Pick what stays in the merge window, line by line. Ours this "
          "branch Theirs the picked commit",
          {"@ - - ▾ @@ -1,6 +1,10 @@", "  1 1 1", "  2 2 2", "+ - 3 <<<<<<<", "  3 4 main",
           "+ - 5 =======", "+ - 6 side", "+ - 7 >>>>>>>", "  4 8 4", "  5 9 5", "  6 10 6"},
          {"main", "base"},
          "cherry-pick · main cherry-pick",
          "Cherry-pick stopped · 1 conflicted: | commit box"}},
        {"revert",
         {{"revert | Revert · 1 !", "  Changes"},
          "1 file · 1 conflicted",
          {"M a.txt +4 −0 [exclamationmark.triangle.fill]"},
          "a.txt: 1 conflict Both sides changed it. Pick what stays in the merge window, line by line. Ours this "
          "branch Theirs the picked commit",
          {"@ - - ▾ @@ -1,6 +1,10 @@", "  1 1 1", "  2 2 2", "+ - 3 <<<<<<<", "  3 4 main", "+ - 5 =======", "+ - 6 3",
           "+ - 7 >>>>>>>", "  4 8 4", "  5 9 5", "  6 10 6"},
          {"main", "side", "base"},
          "revert · main revert",
          "Revert stopped · 1 conflicted: | commit box"}},
        // git keeps no operation for a stash apply, yet its paths wait
        // unmerged: the branch line and the status bar say so, as git's
        // status does, and a conflicted path counts once.
        {"stash apply",
         {{"stash-apply | Unmerged · 1 !", "  Changes"},
          "1 file · 1 conflicted",
          {"M a.txt +4 −0 [exclamationmark.triangle.fill]"},
          "a.txt: 1 conflict Both sides changed it. Pick what stays in the merge window, line by line. Ours this "
          "branch Theirs the merged branch",
          {"@ - - ▾ @@ -1,6 +1,10 @@", "  1 1 1", "  2 2 2", "+ - 3 <<<<<<<", "  3 4 main",
           "+ - 5 =======", "+ - 6 side", "+ - 7 >>>>>>>", "  4 8 4", "  5 9 5", "  6 10 6"},
          {"main", "base"},
          "stash-apply · main unmerged",
          "commit box"}},
        // Ours kept, theirs deleted: the working copy matches HEAD, and the
        // card still lists the conflict to resolve.
        {"deleted by one side",
         {{"deleted-by-one-side | Merge · 1 !", "  Changes"},
          "1 file · 1 conflicted",
          {"M keep.txt +0 −0 [exclamationmark.triangle.fill]"},
          "keep.txt is conflicted Deleted by them, changed by us. Take Ours keeps it, Take Theirs deletes it. Ours "
          "this branch Theirs the merged branch | No text changes (mode or rename only).",
          {},
          {"main", "base"},
          "deleted-by-one-side · main merge",
          "Merge stopped · 1 conflicted:"}},
        // Theirs kept and changed it: new against HEAD, and the panel says
        // which side deleted it and what each take does.
        {"deleted by us",
         {{"deleted-by-us | Merge · 1 !", "  Changes"},
          "1 file · 1 conflicted",
          {"A keep.txt +3 −0 [exclamationmark.triangle.fill]"},
          "keep.txt is conflicted Deleted by us, changed by them. Take Theirs keeps it, Take Ours deletes it. Ours "
          "this branch Theirs the merged branch",
          {"@ - - ▾ @@ -0,0 +1,3 @@", "+ - 1 x", "+ - 2 y", "+ - 3 z"},
          {"main", "base"},
          "deleted-by-us · main merge",
          "Merge stopped · 1 conflicted:"}},
        // Each side renamed a.txt its own way: the path our side added opens
        // with its sides read, as every conflict does.
        {"added by one side",
         {{"added-by-one-side | Merge · 3 !", "  Changes"},
          "3 files · 3 conflicted",
          {"M 0-ours.txt +0 −0 [exclamationmark.triangle.fill]", "A 1-theirs.txt +6 −0 [exclamationmark.triangle.fill]",
           "M a.txt +0 −0 [exclamationmark.triangle.fill]"},
          "0-ours.txt is conflicted Added by us: only our side has it here. Take Ours keeps it, Take Theirs deletes "
          "it. Ours this branch Theirs the merged branch | No text changes (mode or rename only).",
          {},
          {"main", "base"},
          "added-by-one-side · main merge",
          "Merge stopped · 3 conflicted:"}},
        // a.txt gone on both sides, main.txt ours, side.txt theirs: one row
        // for each conflict, whether or not it differs from HEAD.
        {"renamed on both sides",
         {{"renamed-on-both-sides | Merge · 3 !", "  Changes"},
          "3 files · 3 conflicted",
          {"M a.txt +0 −0 [exclamationmark.triangle.fill]", "M main.txt +0 −0 [exclamationmark.triangle.fill]",
           "A side.txt +6 −0 [exclamationmark.triangle.fill]"},
          "a.txt is conflicted Deleted by both sides. Take either side to delete it. Ours this branch Theirs the "
          "merged branch | No text changes (mode or rename only).",
          {},
          {"main", "base"},
          "renamed-on-both-sides · main merge",
          "Merge stopped · 3 conflicted:"}},
        {"detached",
         {{"detached | No remote", "  Changes | 1M"},
          "1 file · 1 modified",
          {"M a.txt +1 −1 [square]"},
          "",
          {"@ - - ▾ @@ -1,6 +1,6 @@      stage      ⋯", "  1 1 1", "  2 2 2", "- 3 - 3", "+ - 3 edit", "  4 4 4",
           "  5 5 5", "  6 6 6"},
          {"base"},
          "detached · 6789ed21",
          "commit box"}},
        // git names the tag HEAD was checked out at.
        {"detached at a tag",
         {{"detached-at-a-tag | No remote", "  Changes | 1M"},
          "1 file · 1 modified",
          {"M a.txt +1 −1 [square]"},
          "",
          {"@ - - ▾ @@ -1,6 +1,6 @@      stage      ⋯", "  1 1 1", "  2 2 2", "- 3 - 3", "+ - 3 edit", "  4 4 4",
           "  5 5 5", "  6 6 6"},
          {"base"},
          "detached-at-a-tag · HEAD detached at v3.0.0",
          "commit box"}},
        // The stopped commit waits to be amended: the commit box shows, and
        // the bar says what Continue needs.
        {"edit stop",
         {{"edit-stop | Rebase", "  Changes | 1M"},
          "1 file · 1 modified",
          {"M a.txt +1 −1 [square]"},
          "",
          {"@ - - ▾ @@ -1,6 +1,6 @@      stage      ⋯", "  1 1 1", "  2 2 2", "- 3 - main", "+ - 3 edit", "  4 4 4",
           "  5 5 5", "  6 6 6"},
          {"main", "base"},
          "edit-stop · c1209fb4 rebase",
          "Rebase stopped to edit c1209fb · Stage or stash 1 unstaged file, then continue | commit box"}},
        // Without a commit the changes are read against nothing, and the
        // log is empty, not an error.
        {"unborn",
         {{"unborn | No remote", "  Changes | 1M 1? 1S", "  Staged | 1"},
          "2 files · 1 modified 1 untracked 1 staged",
          {"A a.txt +2 −0 [minus.square.fill]", "? new.txt New [square]"},
          "",
          {"@ - - ▾ @@ -0,0 +1,2 @@      stage      unstage      ⋯", "+ - 1 1", "+ - 2 2"},
          {"(1) No commits | 0 commits No commits"},
          "unborn · main",
          "commit box"}},
        {"shallow",
         {{"shallow | Fetch", "  Changes | 1M"},
          "1 file · 1 modified",
          {"M a.txt +1 −1 [square]"},
          "",
          {"@ - - ▾ @@ -1,6 +1,6 @@      stage      ⋯", "  1 1 1", "  2 2 2", "- 3 - main", "+ - 3 edit", "  4 4 4",
           "  5 5 5", "  6 6 6"},
          {"main"},
          "shallow · main",
          "commit box"}},
        // The folder outside the sparse set is not listed as deleted.
        {"sparse",
         {{"sparse | No remote", "  Changes | 1M"},
          "1 file · 1 modified",
          {"M in/a.txt +1 −0 [square]"},
          "",
          {"@ - - ▾ @@ -1 +1,2 @@      stage      ⋯", "  1 1 in", "+ - 2 more"},
          {"folders", "base"},
          "sparse · main",
          "commit box"}},
        // A moved submodule is one row; what changed inside it is said as
        // git's status says it.
        {"dirty submodule",
         {{"dirty-submodule | No remote", "  Changes | 1M"},
          "1 file · 1 modified",
          {"M lib +1 −1 [square]"},
          "(new commits, modified content, untracked content)",
          {"@ - - ▾ @@ -1 +1 @@      stage      ⋯", "- 1 - Subproject commit 6789ed210834f347ac8b7e1e36ec4a9f64bc6d4a",
           "+ - 1 Subproject commit 17d3122aacde40dedef9807db1ea847c67afa2c4"},
          {"lib", "base"},
          "dirty-submodule · main",
          "commit box"}},
        // git's status: "You are currently bisecting, started from branch 'main'."
        {"bisect",
         {{"bisect | Bisect", "  Changes | 1M"},
          "1 file · 1 modified",
          {"M a.txt +1 −1 [square]"},
          "",
          {"@ - - ▾ @@ -1,6 +1,6 @@      stage      ⋯", "  1 1 1", "  2 2 2", "- 3 - main", "+ - 3 edit", "  4 4 4",
           "  5 5 5", "  6 6 6"},
          {"main", "base"},
          "bisect · c1209fb4 bisecting",
          "commit box"}},
    };
    // Has to come before the loop, which indexes the table by the state's position and would read
    // past its end if a state were added without an entry.
    ASSERT_EQ(std::size(expected), states.size());
    std::vector<QCoro::Task<>> adding;
    // The adds are started one after another without waiting for each to finish, and the tasks are
    // kept in the vector until the test ends. Since the order in which the repositories arrive is
    // not fixed, the loop below finds them by path.
    for (const auto& state : states)
        adding.push_back(model.folderAdding().addFolder(
            (sandbox_->root() / "states" / tolvan::testing::gitCheckoutStateFolder(state.name)).string(), std::nullopt,
            AddOrigin::Window));
    // Counts repositories and not roots, so a state folder that was not recognised as a repository
    // makes this wait fail.
    ASSERT_TRUE(eventually([&] { return model.projectList().repos().size() == states.size(); }));
    auto* sidebar = window->findChild<RepoSectionView*>();
    ASSERT_NE(sidebar, nullptr);

    for (const auto& state : states) {
        SCOPED_TRACE(state.name);
        // The index comes from the element's address, which works only because state is a
        // reference into the vector; a copy would give a meaningless difference. The name check
        // catches a table entry out of order.
        ASSERT_EQ(std::string(expected[&state - states.data()].state), state.name);
        const std::string folder =
            (sandbox_->root() / "states" / tolvan::testing::gitCheckoutStateFolder(state.name)).string();
        std::string id;
        // The path must match exactly as it was given to addFolder. With no match the id stays
        // empty and the check below stops the test.
        for (const GitRepo& repo : model.projectList().repos())
            if (repo.path == folder) id = repo.id;
        ASSERT_FALSE(id.empty());
        Seen seen;
        // The checkout's status must be held before its card is opened, so that the card is not
        // read while the window knows nothing of the repository.
        ASSERT_TRUE(eventually([&] { return model.git().repoStatus(model.git().activeCheckout(id)).has_value(); }));

        const auto card = model.gitSteps().runner().openChanges(id);
        // The card's model comes back as its base type, and a null here means that something other
        // than a changes card was opened.
        auto* diff = dynamic_cast<DiffCardModel*>(&card->model());
        ASSERT_NE(diff, nullptr);
        DiffCardView* view = nullptr;
        // An error ends this wait as well as a list does, so a failing state is reported with its
        // message and not as a timeout.
        ASSERT_TRUE(eventually([&] {
            view = shown<DiffCardView>(*window);
            return view && view->shows() != DiffCardView::Shows::Progress;
        }));
        // Handles the events still queued, so that visibility and label texts have settled before
        // they are read.
        QCoreApplication::processEvents();
        // An error box is recorded in the header field with "error: " in front, which no expected
        // header has, so the comparison shows the message.
        seen.header = view->shows() == DiffCardView::Shows::Error
                          ? "error: " + tolvan::testing::visibleLabelsText(view->errorBox())
                          : cardHeader(*view);
        seen.rows = cardRows(*view);
        if (view->operationBar()->isVisible()) seen.strip = str(view->operationBar()->stateLabel()->text());
        // The bar's text and the commit box share one string: "Cherry-pick stopped · 1 conflicted:
        // | commit box" when both show, "commit box" when there is no operation bar, and the bar's
        // text alone for a stopped merge.
        if (view->commitBox()->isVisible()) seen.strip += (seen.strip.empty() ? "" : " | ") + std::string("commit box");
        // The piece is found by its object name. If none is found the field stays empty, which
        // matches no expected entry.
        if (auto* piece = window->findChild<QWidget*>(QStringLiteral("branchPiece")))
            seen.bar = tolvan::testing::visibleLabelsText(piece);
        FileDiffPane* pane = view->filePane();
        // The result is not checked here: a pane still in progress after five seconds falls
        // through to the note branch below and is recorded as it stands.
        eventually([&] { return pane->shows() != FileDiffPane::Shows::Progress; }, 5'000);
        // A conflicted file opens on the conflict panel and not on its patch, so it is read in two
        // steps: the panel first, then what its markers button leads to.
        if (pane->shows() == FileDiffPane::Shows::Conflict) {
            auto* conflict = pane->findChild<ConflictPanel*>();
            ASSERT_NE(conflict, nullptr);
            // The title counts the file's conflicts once its diff is in; the
            // sides' labels fill in once the box has read the conflict.
            ASSERT_TRUE(eventually([&] {
                return diff->files().diffs().contains(conflict->path()) &&
                       conflict->oursLabel()->text() != QStringLiteral("\u2026");
            }));
            QCoreApplication::processEvents();
            // The panel's text must be taken before the click, because the click puts another page
            // in its place.
            seen.pane = tolvan::testing::visibleLabelsText(conflict);
            QTest::mouseClick(conflict->markersButton(), Qt::LeftButton);
            // The click may pass through the progress page, so leaving the conflict page is not
            // enough; the wait is for a page that is neither of the two.
            ASSERT_TRUE(eventually([&] {
                return pane->shows() != FileDiffPane::Shows::Conflict && pane->shows() != FileDiffPane::Shows::Progress;
            }));
            // Where the working file has no text change, as for keep.txt kept by our side, the
            // pane gives a note and no patch. The note is added after the panel's text, as in "… |
            // No text changes (mode or rename only)."
            if (pane->shows() != FileDiffPane::Shows::Patch) seen.pane += " | " + str(pane->noteText());
        } else if (pane->shows() != FileDiffPane::Shows::Patch) {
            seen.pane = str(pane->noteText());
        }
        // The content line replaces what was noted so far. For the dirty submodule it reads "(new
        // commits, modified content, untracked content)" above the patch.
        if (pane->contentLabel()->isVisible()) seen.pane = str(pane->contentLabel()->text());
        // The page is asked for again and not taken from the branch above, because after the click
        // a conflicted file can show a patch too.
        if (pane->shows() == FileDiffPane::Shows::Patch) {
            auto* patch = view->findChild<PatchPane*>();
            ASSERT_NE(patch, nullptr);
            // The patch page can be up before its document is, so the first document is waited for
            // before it is used.
            ASSERT_TRUE(eventually([&] { return !patch->documents().empty(); }, 5'000));
            // The longest patch expected here has 11 rows, a header and ten lines, so a limit of
            // 12 takes them whole and would still show one row too many.
            seen.patch = patchRows(*patch->documents().front(), 12);
        }
        // The next card's view is the only one shown: this one goes with its card.
        model.workspace().close(card->id());
        // Closing a card does not remove its view at once. Without this wait the next state could
        // find the old view and read the wrong repository.
        ASSERT_TRUE(eventually([&] { return !shown<DiffCardView>(*window); }));

        // The log starts at HEAD, so a detached or bisecting checkout lists the commits reachable
        // from where it stands and not those of a branch.
        const auto logCard = model.git().links().openLogCard(id, "HEAD", std::nullopt, std::nullopt, std::nullopt);
        auto* log = dynamic_cast<LogCardModel*>(&logCard->model());
        ASSERT_NE(log, nullptr);
        LogCardView* logView = nullptr;
        ASSERT_TRUE(eventually([&] {
            logView = shown<LogCardView>(*window);
            // Waits for loading to end and not for rows, since the unborn state has no commits and
            // would never show one.
            return logView && !log->loading();
        }));
        QCoreApplication::processEvents();
        // Page 2 is the one read as a list. For another page its number and texts are recorded,
        // which gives "(1) No commits | 0 commits No commits" for the unborn state.
        if (logView->bodyPage() == 2) {
            const QAbstractItemModel* rows = logView->list()->model();
            // Only the first column's display text is taken, which is the commit's title, with the
            // newest commit first: "main", then "base".
            for (int r = 0; r < rows->rowCount(); ++r) seen.log.push_back(str(rows->index(r, 0).data().toString()));
        } else {
            seen.log.push_back("(" + std::to_string(logView->bodyPage()) + ") " + str(logView->emptyText()) + " | " +
                               tolvan::testing::visibleLabelsText(logView));
        }
        model.workspace().close(logCard->id());
        // The log view has to be gone as well, or the next state's search for a visible log could
        // meet two of them.
        ASSERT_TRUE(eventually([&] { return !shown<LogCardView>(*window); }));

        // The branch line follows the status the window holds, a turn later.
        const Seen& want = expected[&state - states.data()].seen;
        // This wait only gives the sidebar time to catch up, and its result is ignored on purpose:
        // the lines are read once more below, so a mismatch is printed with the text that was
        // really there.
        eventually([&] { return sidebarLines(*sidebar, id) == want.sidebar; }, 2'000);
        seen.sidebar = sidebarLines(*sidebar, id);
        // Not fatal, so one state that reads differently does not hide the results of those after
        // it. The trace set at the top of the loop names the state in the message.
        EXPECT_EQ(seen, want);
    }
    // The window goes first, while the shell and the box held by run are still there for it to
    // use.
    delete window;
    // Objects given to deleteLater wait for an event loop that will not run again here. Sending
    // these events now destroys them before run goes out of scope.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace
}  // namespace tolvan::ui
