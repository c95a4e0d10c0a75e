/*
 * Drives the sidebar's file section through its public calls, with a fake client, a test disk and
 * recorded system actions behind it. The usual path is to change the tree or activate a row, drain
 * the harness so that pending work finishes, and then look at the rows, cards, banners or recorded
 * calls. FilesSectionRig gives a test a section that is already shown and has read its roots, and
 * finds rows by key rather than by position. Rows belong to the section and may be rebuilt by a
 * drain, so tests look them up again after a change.
 */
#include "TolvanUI/models/sidebar/FilesSection.h"

#include <gtest/gtest.h>

#include "TolvanCore/files/SearchScope.h"
#include "TolvanCore/files/SearchScopeInfo.h"
#include "TolvanCore/files/SearchSkip.h"
#include "TolvanCore/git/status/GitStatus.h"
#include "TolvanUI/models/banners/Banners.h"
#include "TolvanUI/models/cards/CardModel.h"
#include "TolvanUI/models/cards/WorkspaceCard.h"
#include "TolvanUI/models/git/state/GitState.h"
#include "TolvanUI/models/projects/FolderAdding.h"
#include "TolvanUI/models/sidebar/GitMarks.h"
#include "TolvanUI/models/sidebar/SidebarState.h"
#include "TolvanUI/models/workspace/Workspace.h"
#include "tests/TolvanUI/models/files/FileTreeTestAreas.h"
#include "tests/TolvanUI/support/RecordingSystemActions.h"

namespace tolvan::ui::testing {
namespace {

// Wires the section to the test window's own models. The last member keeps the address of w, so w
// must outlive every section built from it.
FilesSection::Areas filesSectionAreas(FileTreeTestAreas& w) {
    return {w.tree(),  w.areas.projectList(), w.areas.git(),
            w.sidebar, w.areas.cardLookup(),  [window = &w] { return window->loadFileRoots(); }};
}

struct FilesSectionRig {
    // Showing the section starts the first read of each open root, and the drain lets those reads
    // finish. Tests therefore begin with the top folders listed, and anything that must be in
    // place before the first read cannot be set up through this rig.
    FilesSectionRig() : section(filesSectionAreas(w), system, [this] { ++addAsked; }) {
        section.setShown(true);
        w.h.drain();
    }
    // Compares the same key the rows are built with, so a file's tree row and its pinned row are
    // told apart by kind. Gives -1 when there is no such row, which tests also use to show that a
    // row is gone.
    int rowOf(SidebarRow::Kind kind, const std::string& root, const std::string& path) const {
        const QString key = FilesSectionRows::key(kind, FileRef{root, path});
        const auto& rows = section.rows();
        for (std::size_t i = 0; i < rows.size(); ++i)
            if (rows[i].key == key) return static_cast<int>(i);
        return -1;
    }
    // "r Title", "d Title", "f Title", "p Title", indented by level.
    std::vector<std::string> outline() const {
        std::vector<std::string> out;
        for (const SidebarRow& row : section.rows()) {
            // Each level indents by two spaces and the mark tells kind and state: a closed folder
            // lib at level 2 reads "    > lib", an open root API at level 0 reads "[-] API". A
            // file gets "-".
            const char* mark = row.kind == SidebarRow::Kind::Root     ? (row.open ? "[-]" : "[+]")
                               : row.kind == SidebarRow::Kind::Folder ? (row.open ? "v" : ">")
                               : row.kind == SidebarRow::Kind::Pinned ? "pin"
                                                                      : "-";
            out.push_back(std::string(static_cast<std::size_t>(row.level) * 2, ' ') + mark + " " +
                          row.title.toStdString());
        }
        return out;
    }
    void click(SidebarRow::Kind kind, const std::string& root, const std::string& path) {
        const int row = rowOf(kind, root, path);
        // A failed ASSERT leaves only this helper, not the calling test, so the checks after the
        // click still run.
        ASSERT_GE(row, 0) << root << ":" << path;
        section.activate(row);
        w.h.drain();
        w.h.drain();
    }

    // Members are built in this order and destroyed in reverse. The section comes last because it
    // refers to w and system and its callback counts in addAsked, so all three must exist before
    // it and outlast it.
    FileTreeTestAreas w;
    RecordingSystemActions system;
    int addAsked = 0;
    FilesSection section;
};

TEST(FilesSection, OpenRootsReadTheirTopFolderOnceQuietlyAndFoldersOpenOnClick) {
    FilesSectionRig r;
    // Every root is open until closed, each read once, quietly.
    EXPECT_EQ(r.w.reads(), (std::vector<std::string>{"api:", "web:", "falcon:"}));
    // Opening src is what causes its read: its two entries appear one level deeper, and lib inside
    // it stays closed and unread.
    r.click(SidebarRow::Kind::Folder, "api", "src");
    EXPECT_EQ(r.outline(),
              (std::vector<std::string>{"[-] API", "  v src", "    > lib", "    - main.go", "  > docs", "  - README.md",
                                        "[-] Web", "  - index.html", "[-] Falcon", "  - go.mod"}));
    EXPECT_EQ(r.w.reads().back(), "api:src");

    // Closing the root keeps its open folders for when it opens again, and
    // nothing is read again.
    r.click(SidebarRow::Kind::Root, "api", "");
    EXPECT_EQ(r.outline().front(), "[+] API");
    EXPECT_EQ(r.outline()[1], "[-] Web");
    r.click(SidebarRow::Kind::Root, "api", "");
    EXPECT_EQ(r.outline()[1], "  v src");
    // Three top folders and src make four reads; closing and reopening the root has added none.
    EXPECT_EQ(r.w.reads().size(), 4u);
}

TEST(FilesSection, AQuietFirstReadThatFailedRunsAgainOnlyWhenTheRootIsShownOpenAgain) {
    // The first read of web fails, quietly.
    FileTreeTestAreas w2;
    // Must be set before the section is first shown. The rig would already have read web by then,
    // so this test builds its section by hand.
    w2.broken.insert({"web", ""});
    RecordingSystemActions system;
    FilesSection section(filesSectionAreas(w2), system, {});
    section.setShown(true);
    w2.h.drain();
    w2.h.drain();
    EXPECT_FALSE(w2.areas.banners().errorBanner().has_value());
    // A failed read leaves no listing at all rather than an empty one, so the root still counts as
    // unread and can be read again.
    EXPECT_EQ(w2.tree().listing({"web", ""}), nullptr);
    const auto webReads = [&] {
        const auto all = w2.reads();
        return std::count(all.begin(), all.end(), std::string("web:"));
    };
    EXPECT_EQ(webReads(), 1);
    // Other changes redraw the rows but read nothing again.
    w2.tree().togglePin({"api", "README.md"});
    w2.h.drain();
    EXPECT_EQ(webReads(), 1);
    // Shown anew (the tab drawn again): the lazy read runs again.
    section.setShown(false);
    section.setShown(true);
    w2.h.drain();
    // web is still broken, so this second read fails as well; what counts is that it was tried.
    EXPECT_EQ(webReads(), 2);
}

TEST(FilesSection, OffScreenTheRowsWaitAndComingOnScreenBuildsThemAsTheTreeIsThen) {
    FilesSectionRig r;
    // Makes sure the tree is really listed before its rows are saved, or the comparison below
    // could pass on an empty list.
    ASSERT_GE(r.rowOf(SidebarRow::Kind::Folder, "api", "src"), 0);
    const std::vector<SidebarRow> before = r.section.rows();
    int changes = 0;
    QObject::connect(&r.section, &FilesSection::rowsChanged, [&] { ++changes; });
    r.section.setShown(false);
    // A folder opens and a file is pinned while the list is off screen.
    r.w.tree().toggleExpanded("api", "src");
    r.w.tree().togglePin({"api", "README.md"});
    r.w.h.drain();
    r.w.h.drain();
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(r.section.rows(), before);
    r.section.setShown(true);
    r.w.h.drain();
    // Two things changed while hidden, the open folder and the pin, yet the rows are announced
    // once: coming on screen builds them a single time from the final state.
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(r.outline(),
              (std::vector<std::string>{"pin README.md", "[-] API", "  v src", "    > lib", "    - main.go", "  > docs",
                                        "  - README.md", "[-] Web", "  - index.html", "[-] Falcon", "  - go.mod"}));
}

TEST(FilesSection, FileAndPinnedRowsOpenOneCardPerFile) {
    FilesSectionRig r;
    r.w.tree().togglePin({"api", "README.md"});
    r.w.h.drain();
    const auto fileCards = [&] {
        int n = 0;
        // The comparison gives 0 or 1, so the sum counts the file cards and passes over cards of
        // other kinds.
        for (const auto& card : r.w.areas.workspace().cards()) n += card->model().kind() == CardKind::File;
        return n;
    };
    r.click(SidebarRow::Kind::File, "api", "README.md");
    ASSERT_EQ(fileCards(), 1);
    const Uuid opened = r.w.areas.workspace().cards().back()->id();
    // The pinned row and the tree row have different keys but stand for the same file, so both
    // must lead back to the card whose id was saved.
    r.click(SidebarRow::Kind::Pinned, "api", "README.md");
    r.click(SidebarRow::Kind::File, "api", "README.md");
    EXPECT_EQ(fileCards(), 1);
    EXPECT_EQ(r.w.areas.workspace().focusedId(), std::optional<Uuid>(opened));
    // Each row asked the openers for the file, which show the open card again.
    EXPECT_EQ(r.w.areas.cardLookup().fakeOpeners.opened.size(), 3u);
}

TEST(FilesSection, PinnedRowsNameTheFileAndItsRootEvenWhenTheRootIsUnknown) {
    const struct Case {
        FileRef pin;
        const char* title;
        const char* trailing;
    } cases[] = {
        {{"api", "src/main.go"}, "main.go", "API"},
        {{"api", ""}, "api", "API"},
        {{"gone", "x/y.txt"}, "y.txt", "gone"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pin.root + ":" + c.pin.path);
        // A new rig for each case, as pins would otherwise pile up and the row under test need not
        // be the first.
        FilesSectionRig r;
        r.w.tree().togglePin(c.pin);
        r.w.h.drain();
        const int row = r.rowOf(SidebarRow::Kind::Pinned, c.pin.root, c.pin.path);
        // Pinned rows come before the roots, so a single pin is row 0.
        ASSERT_EQ(row, 0);
        const SidebarRow& pinned = r.section.rows()[0];
        EXPECT_EQ(pinned.title.toStdString(), c.title);
        EXPECT_EQ(pinned.trailingText.toStdString(), c.trailing);
        // The help text uses the raw id and path, not the titles, so a pin on the root itself ends
        // right after the separator.
        EXPECT_EQ(pinned.help.toStdString(), c.pin.root + " · " + c.pin.path);
        // Opening does not depend on the root being known: the pin in "gone" gets its file card
        // too.
        r.section.activate(row);
        EXPECT_EQ(r.w.areas.workspace().cards().back()->model().kind(), CardKind::File);
    }
}

TEST(FilesSection, WithoutRootsThePinsStayAndTheEmptyNoticeShows) {
    FilesSectionRig r;
    EXPECT_FALSE(r.section.isEmpty());
    r.w.tree().togglePin({"api", "README.md"});
    r.w.roots.clear();
    // Clearing w.roots only changes what the next load returns; the section sees no roots once
    // that load has run.
    r.w.h.run(r.w.loadFileRoots());
    r.w.h.drain();
    // Empty here speaks of the roots, not the rows: one pinned row is still there.
    EXPECT_TRUE(r.section.isEmpty());
    EXPECT_EQ(r.outline(), (std::vector<std::string>{"pin README.md"}));
    // The section does not add a folder itself but calls the function it was constructed with,
    // which the rig counts.
    r.section.addFolder();
    EXPECT_EQ(r.addAsked, 1);
}

TEST(FilesSection, EntryRowsShowSymbolsColoursAndHelpFromTheEntryAndItsMark) {
    // Fills the kind and the pattern. The third field, a detail text, stays unset, as none of
    // these cases needs one.
    const auto skipped = [](const char* kind, std::optional<std::string> pattern = std::nullopt) {
        return SearchSkip{SearchSkipKind{kind}, std::move(pattern), std::nullopt};
    };
    FileEntry link = treeFile("run.py");
    link.isSymlink = true;
    FileEntry ignored = treeFile("build.log");
    ignored.gitignored = true;
    FileEntry vendor = treeFolder("vendor");
    vendor.notSearched = skipped("excluded", "vendor");
    FileEntry inner = treeFolder("inner");
    inner.notSearched = skipped("inside");
    FileEntry modules = treeFolder("node_modules");
    modules.gitignored = true;
    modules.notSearched = skipped("gitignored");
    const struct Case {
        FileEntry entry;
        // Null means that the case makes no claim about the symbol, and the check is left out.
        const char* symbol;
        std::optional<PaletteRole> titleRole;
        bool titleSecondary;
        const char* help;
    } cases[] = {
        {link, "arrow.up.right.square", std::nullopt, false, "run.py"},
        {treeFile("main.go"), nullptr, PaletteRole::Orange, false, "main.go · Modified"},
        {ignored, nullptr, std::nullopt, true, "build.log · Gitignored · Modified"},
        {vendor, "folder.badge.minus", std::nullopt, false, "vendor · Excluded from search"},
        {inner, "folder", std::nullopt, false, "inner · Inside a folder that is not searched"},
        {modules, "folder.badge.minus", std::nullopt, true, "node_modules · Gitignored · Not searched"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry.path);
        FilesSectionRig r;
        r.w.disk[{"web", ""}] = {c.entry};
        r.section.setMarks([](const std::string&) {
            // Only the file lookup is given. It answers nullopt for every path except the two
            // named, so the other cases show how an entry looks without a mark.
            FileRowMarks marks;
            marks.file = [](const std::string& path) -> std::optional<FileRowMark> {
                if (path == "main.go" || path == "build.log")
                    return FileRowMark{QStringLiteral("Modified"), PaletteRole::Orange};
                return std::nullopt;
            };
            return marks;
        });
        // The rig has already read the top of web, so the replaced listing shows only after
        // another read.
        r.w.read("web", "", false);
        r.w.h.drain();
        const SidebarRow::Kind kind = c.entry.isDirectory ? SidebarRow::Kind::Folder : SidebarRow::Kind::File;
        const int at = r.rowOf(kind, "web", c.entry.path);
        ASSERT_GE(at, 0);
        const SidebarRow& row = r.section.rows()[static_cast<std::size_t>(at)];
        if (c.symbol) {
            EXPECT_EQ(row.symbol.toStdString(), c.symbol);
        }
        EXPECT_EQ(row.titleRole, c.titleRole);
        EXPECT_EQ(row.titleSecondary, c.titleSecondary);
        EXPECT_EQ(row.help.toStdString(), c.help);
    }
}

// Without marks given, a root's rows take the marks of the last status of
// its checkout, and follow a new status.
TEST(FilesSection, RowsTakeTheGitMarksOfTheRootsLastStatus) {
    FilesSectionRig r;
    GitStatus status;
    GitStatusEntry added;
    added.path = "README.md";
    added.untracked = true;
    GitStatusEntry changed;
    changed.path = "src/main.go";
    changed.unstaged = GitFileChange::Status::Modified;
    status.entries = {added, changed};
    r.w.areas.git().setRepoStatus("api", status);
    r.w.h.drain();
    // The lookup uses EXPECT because ASSERT needs a function that returns nothing. After a failure
    // the index is held at 0 in place of -1. The reference points into the section's rows, so
    // fetch it again once a new status has been drained.
    const auto rowAt = [&](SidebarRow::Kind kind, const std::string& path) -> const SidebarRow& {
        const int at = r.rowOf(kind, "api", path);
        EXPECT_GE(at, 0) << path;
        return r.section.rows()[static_cast<std::size_t>(std::max(at, 0))];
    };
    EXPECT_EQ(rowAt(SidebarRow::Kind::File, "README.md").titleRole, GitMarks::role(GitMarks::State::Added));
    // A folder's count is coloured by the strongest mark below it.
    const SidebarRow& src = rowAt(SidebarRow::Kind::Folder, "src");
    EXPECT_EQ(src.trailing, SidebarRow::Trailing::Count);
    EXPECT_EQ(src.trailingText, QStringLiteral("1"));
    EXPECT_EQ(src.trailingRole, GitMarks::role(GitMarks::State::Modified));
    EXPECT_EQ(src.trailingHelp, QStringLiteral("1 change"));
    // The root counts both entries, README.md and src/main.go. One is added and one modified, and
    // modified is the stronger, so it gives the colour.
    const SidebarRow& root = rowAt(SidebarRow::Kind::Root, "");
    EXPECT_EQ(root.trailingText, QStringLiteral("2"));
    EXPECT_EQ(root.trailingRole, GitMarks::role(GitMarks::State::Modified));
    EXPECT_EQ(root.trailingHelp, QStringLiteral("2 changes"));
    EXPECT_EQ(rowAt(SidebarRow::Kind::File, "README.md").help.toStdString(), "README.md · Added");

    // An empty status replaces the old one entirely, so marks and counts must disappear rather
    // than stay from the last status.
    r.w.areas.git().setRepoStatus("api", GitStatus{});
    r.w.h.drain();
    EXPECT_EQ(rowAt(SidebarRow::Kind::File, "README.md").titleRole, std::nullopt);
    EXPECT_TRUE(rowAt(SidebarRow::Kind::Folder, "src").trailingText.isEmpty());
}

TEST(FilesSection, MenusOfEachRowAndWhatTheirCommandsDo) {
    FilesSectionRig r;
    const auto titles = [&](SidebarRow::Kind kind, const std::string& root, const std::string& path) {
        std::vector<std::string> out;
        // Keeps the order and shows separators as "--", so the comparisons below also fix how the
        // menu is grouped.
        for (const MenuItemData& item : r.section.menu(r.rowOf(kind, root, path)))
            out.push_back(item.kind == MenuItemData::Kind::Separator ? "--" : item.title.toStdString());
        return out;
    };
    // falcon is a repository and api a plain folder root, which is why only api offers to be
    // removed.
    EXPECT_EQ(titles(SidebarRow::Kind::Root, "falcon", ""), (std::vector<std::string>{"Reload", "Copy Path"}));
    EXPECT_EQ(titles(SidebarRow::Kind::Root, "api", ""),
              (std::vector<std::string>{"Reload", "Copy Path", "--", "Remove API…"}));
    EXPECT_EQ(titles(SidebarRow::Kind::Folder, "api", "src"),
              (std::vector<std::string>{"Reload", "Copy Path", "--", "Exclude from Search"}));
    EXPECT_EQ(titles(SidebarRow::Kind::File, "api", "README.md"), (std::vector<std::string>{"Pin", "Copy Path"}));

    // Takes the command's id and the row itself, as the view would after a menu choice, then
    // drains so that the effect shows in the rows or recorded calls.
    const auto choose = [&](SidebarRow::Kind kind, const std::string& root, const std::string& path,
                            const char* command) {
        const int at = r.rowOf(kind, root, path);
        ASSERT_GE(at, 0);
        r.section.choose(QString::fromLatin1(command), r.section.rows()[static_cast<std::size_t>(at)]);
        r.w.h.drain();
        r.w.h.drain();
    };
    // Copy Path: a root's folder on disk, any other row its path in the root.
    choose(SidebarRow::Kind::Root, "api", "", FilesSectionRows::kCopyPath);
    choose(SidebarRow::Kind::Folder, "api", "src", FilesSectionRows::kCopyPath);
    // Has to come before the next choice, as the pinned row does not exist until then. Pinning
    // copies nothing, so four choices leave three copied texts.
    choose(SidebarRow::Kind::File, "api", "README.md", FilesSectionRows::kPin);
    choose(SidebarRow::Kind::Pinned, "api", "README.md", FilesSectionRows::kCopyPath);
    EXPECT_EQ(r.system.copied,
              (std::vector<QString>{QStringLiteral("/src/api"), QStringLiteral("src"), QStringLiteral("README.md")}));
    EXPECT_EQ(titles(SidebarRow::Kind::File, "api", "README.md"), (std::vector<std::string>{"Unpin", "Copy Path"}));
    // The tree row of a pinned file shows the pin as well, with the symbol's name carried in its
    // trailing text.
    EXPECT_EQ(r.section.rows()[r.rowOf(SidebarRow::Kind::File, "api", "README.md")].trailingText,
              QStringLiteral("pin.fill"));

    // Reload reads that one listing again and reports a failure.
    r.w.h.client->clearCalls();
    // From here on reading the top of api fails. This read was asked for, so the failure raises a
    // banner, unlike the quiet first read of a root.
    r.w.broken.insert({"api", ""});
    choose(SidebarRow::Kind::Root, "api", "", FilesSectionRows::kReload);
    EXPECT_EQ(r.w.reads(), (std::vector<std::string>{"api:"}));
    EXPECT_TRUE(r.w.areas.banners().errorBanner().has_value());
    EXPECT_GE(r.rowOf(SidebarRow::Kind::Folder, "api", "src"), 0);  // the old listing stays
}

TEST(FilesSection, AnEntryTheBoxCannotOpenSaysWhyAndOpensNothing) {
    FilesSectionRig r;
    // Adds the unopenable skip with its reason in the detail field; that text ends up in the help,
    // the warning and the menu.
    const auto refused = [](FileEntry entry, const char* why) {
        entry.notSearched = SearchSkip{SearchSkipKind{"unopenable"}, std::nullopt, std::string(why)};
        return entry;
    };
    r.w.disk[{"web", ""}] = {refused(treeFolder("locked"), "permission denied"), treeFile("ok.txt"),
                             refused(treeFile("secret.txt"), "permission denied"),
                             refused(treeFile("two\nlines"), "a line feed in its name")};
    r.w.read("web", "", false);
    r.w.h.drain();
    const auto rowAt = [&](SidebarRow::Kind kind, const std::string& path) -> const SidebarRow& {
        return r.section.rows()[static_cast<std::size_t>(r.rowOf(kind, "web", path))];
    };
    const struct {
        SidebarRow::Kind kind;
        const char* path;
        bool opens;
        const char* help;
    } cases[] = {
        {SidebarRow::Kind::Folder, "locked", false, "locked · Cannot be opened: permission denied"},
        {SidebarRow::Kind::File, "ok.txt", true, "ok.txt"},
        {SidebarRow::Kind::File, "secret.txt", false, "secret.txt · Cannot be opened: permission denied"},
        {SidebarRow::Kind::File, "two\nlines", false, "two\nlines · Cannot be opened: a line feed in its name"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        // Must stand before rowAt, which casts the index unchecked: a missing row's -1 would turn
        // into a huge index.
        ASSERT_GE(r.rowOf(c.kind, "web", c.path), 0);
        const SidebarRow& row = rowAt(c.kind, c.path);
        EXPECT_EQ(row.help.toStdString(), c.help);
        EXPECT_EQ(row.trailing, c.opens ? SidebarRow::Trailing::None : SidebarRow::Trailing::Warning);
        EXPECT_EQ(row.titleSecondary, !c.opens);
        if (!c.opens) {
            // The warning's help is the row's help without the path and the separator. " · " takes
            // 4 bytes in UTF-8, so for "locked" the cut is at 6 + 4 = 10 and leaves "Cannot be
            // opened: permission denied".
            EXPECT_EQ(row.trailingHelp.toStdString(), std::string(c.help).substr(std::string(c.path).size() + 4));
        }
        // Holds for the files and also for the folder: one that cannot be opened offers no way to
        // unfold it.
        EXPECT_FALSE(row.foldable);
    }

    const auto fileCards = [&] {
        int n = 0;
        for (const auto& card : r.w.areas.workspace().cards()) n += card->model().kind() == CardKind::File;
        return n;
    };
    // Forgets the reads made so far, so that an empty list below proves that clicking the locked
    // folder asked for nothing.
    r.w.h.client->clearCalls();
    r.click(SidebarRow::Kind::File, "web", "secret.txt");
    r.click(SidebarRow::Kind::File, "web", "two\nlines");
    r.click(SidebarRow::Kind::Folder, "web", "locked");
    EXPECT_EQ(fileCards(), 0);
    EXPECT_TRUE(r.w.reads().empty());
    EXPECT_FALSE(rowAt(SidebarRow::Kind::Folder, "locked").open);
    // The counterpart to the refused rows: the same click does open a card here, so the zero above
    // is not due to clicks having no effect.
    r.click(SidebarRow::Kind::File, "web", "ok.txt");
    EXPECT_EQ(fileCards(), 1);

    std::vector<std::string> titles;
    // A refused file has no Pin item. Its reason stands at the end as a disabled item, which the
    // list shows as "(off)".
    for (const MenuItemData& item : r.section.menu(r.rowOf(SidebarRow::Kind::File, "web", "secret.txt")))
        titles.push_back(item.kind == MenuItemData::Kind::Separator
                             ? "--"
                             : item.title.toStdString() + (item.enabled ? "" : " (off)"));
    EXPECT_EQ(titles, (std::vector<std::string>{"Copy Path", "--", "Cannot be opened: permission denied (off)"}));
}

TEST(FilesSection, ASkippedFolderExplainsWhyInItsMenu) {
    FilesSectionRig r;
    FileEntry vendor = treeFolder("vendor");
    vendor.notSearched = SearchSkip{SearchSkipKind{"excluded"}, std::string("vendor/**"), std::nullopt};
    FileEntry cache = treeFolder("cache");
    cache.notSearched = SearchSkip{SearchSkipKind{"standard"}, std::string("cache"), std::string("npm")};
    r.w.disk[{"web", ""}] = {vendor, cache};
    r.w.read("web", "", false);
    r.w.h.drain();
    // Looks at the last item only, where the menu puts its word on searching. An empty menu gives
    // a blank item, so the title check fails instead of back() being called on an empty vector.
    const auto last = [&](const std::string& path) {
        const auto items = r.section.menu(r.rowOf(SidebarRow::Kind::Folder, "web", path));
        return items.empty() ? MenuItemData{} : items.back();
    };
    // A pattern from the settings is quoted but cannot be changed from this menu, so the item only
    // informs and stays disabled.
    EXPECT_EQ(last("vendor").title, QStringLiteral("Excluded by “vendor/**” in Settings"));
    EXPECT_FALSE(last("vendor").enabled);
    // A standard skip can be lifted for the folder: its item changes the scope.
    EXPECT_EQ(last("cache").title, QStringLiteral("Include in Search"));
    EXPECT_TRUE(last("cache").enabled);
    EXPECT_EQ(last("cache").id, QString::fromLatin1(FilesSectionRows::kSearchScope));
}

TEST(FilesSection, ASearchedFolderCanBeExcludedFromItsMenu) {
    FilesSectionRig r;
    std::vector<SearchScope> written;
    // The stored scope starts out empty, so whatever is written later comes from the menu choice
    // alone.
    r.w.h.client->respondAlways("searchScope", [](const tolvan::testing::FakeCall&) { return SearchScopeInfo{}; });
    r.w.h.client->respondAlways("setSearchScope", [&written](const tolvan::testing::FakeCall& call) {
        SearchScopeInfo info;
        // The scope is the second argument of the call. It is recorded and sent back, so the
        // section gets the answer a successful save would give.
        info.scope = call.args[1].get<SearchScope>();
        written.push_back(info.scope);
        return info;
    });
    const int row = r.rowOf(SidebarRow::Kind::Folder, "api", "src");
    ASSERT_GE(row, 0);
    const std::vector<MenuItemData> items = r.section.menu(row);
    ASSERT_FALSE(items.empty());
    EXPECT_EQ(items.back().title, QStringLiteral("Exclude from Search"));
    r.section.choose(items.back().id, r.section.rows()[static_cast<std::size_t>(row)]);
    r.w.h.drain();
    r.w.h.drain();
    ASSERT_EQ(written.size(), 1u);
    // The folder's path gets a leading slash: src in the root becomes the pattern "/src".
    EXPECT_EQ(written[0].excludedPatterns(), (std::vector<std::string>{"/src"}));
}

TEST(FilesSection, RemovingAFolderRootAsksFirstAndNamesTheOtherProjectsThatLoseIt) {
    FilesSectionRig r;
    // Asking does nothing for a repository, so no question is left open for the next call.
    r.section.askRemoval("falcon");  // a repository: no question here
    EXPECT_FALSE(r.section.removing());
    r.section.askRemoval("web");
    ASSERT_TRUE(r.section.removing());
    EXPECT_EQ(FilesSection::removalTitle(r.section.removing()), QStringLiteral("Remove Web from Tolvanbox?"));
    EXPECT_EQ(FilesSection::removalTitle(std::nullopt), QStringLiteral("Remove the folder from Tolvanbox?"));
    const QString base = QStringLiteral(
        "The folder and its files stay on disk (/src/web). Tolvanbox only stops listing it, in every project, and "
        "drops its symbol index. Files pinned from it are unpinned, and open file cards from it stop loading.");
    // The extra sentence appears only when another project lists the folder: web is also in Blog,
    // while the note for api below ends with the base text.
    EXPECT_EQ(r.section.removalNote(*r.section.removing()), base + QStringLiteral(" It leaves Blog too."));
    EXPECT_EQ(r.section.removalNote(r.w.roots[0]),
              QString(base).replace(QStringLiteral("/src/web"), QStringLiteral("/src/api")));

    // Cancel removes nothing; an answer to another question does nothing.
    r.section.answerRemoval("api", true);
    // An answer carries the id of the root it was given for. This one names api while the question
    // is about web, so the question stays open.
    EXPECT_TRUE(r.section.removing());
    r.section.answerRemoval("web", false);
    r.w.h.drain();
    EXPECT_FALSE(r.section.removing());
    EXPECT_EQ(r.w.h.client->callCount("deleteFileRoot"), 0u);
    r.section.askRemoval("web");
    // Index 1 is web. It leaves the test's list before the answer, so that a load of the roots
    // after the deletion no longer returns it.
    r.w.roots.erase(r.w.roots.begin() + 1);
    r.section.answerRemoval("web", true);
    for (int i = 0; i < 5; ++i) r.w.h.tick();
    // Counts the calls of the whole test, so it also shows that neither the cancel nor the
    // mismatched answer deleted anything.
    EXPECT_EQ(r.w.h.client->callCount("deleteFileRoot"), 1u);
    EXPECT_LT(r.rowOf(SidebarRow::Kind::Root, "web", ""), 0);
}

}  // namespace
}  // namespace tolvan::ui::testing
