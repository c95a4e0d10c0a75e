/*
 * Drives a FileList through setCard, setFilter, toggleFolder, click and choose, then reads back
 * its header, entries and menus or the calls it made. workingTreeCard supplies the usual input,
 * and ListCalls stands in for the card by turning callbacks into log lines. Tests change their
 * card and set it again, while the filter and the collapsed folders live in the list between those
 * calls. An order write caused by setCard waits for the event loop, so a test runs processEvents
 * before counting it; one caused by setFilter arrives at once.
 */
#include "TolvanUI/models/changes/FileList.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSignalSpy>

#include "tests/TolvanUI/support/RecordingSystemActions.h"

namespace tolvan::ui {
namespace {

using Status = GitFileChange::Status;

GitFileChange listChange(std::string path, Status status = Status::Modified) {
    GitFileChange c;
    c.path = std::move(path);
    c.status = status;
    c.additions = 1;
    c.deletions = 0;
    return c;
}

// What the list asked the card to do, one line per call.
struct ListCalls {
    std::vector<std::string> log;
    // Written orders stay out of log, so tests that compare the log need not list the writes that
    // setCard and setFilter cause. The bool tells whether a filter was active.
    std::vector<std::pair<std::vector<std::string>, bool>> orders;

    static std::string joined(const std::vector<std::string>& paths) {
        std::string out;
        for (const auto& p : paths) out += (out.empty() ? "" : ",") + p;
        return out;
    }
    // The callbacks capture this, so the ListCalls must not move or go away while the list may
    // still call them.
    ChangedFilesActions actions() {
        ChangedFilesActions a;
        a.select = [this](const std::string& p) { log.push_back("select " + p); };
        a.requestFocus = [this] { log.push_back("focus"); };
        a.toggleStage = [this](const std::string& p) { log.push_back("toggleStage " + p); };
        a.stage = [this](const GitStageRequest& r) {
            // A request for a whole file logs as "stage src/b.txt"; the suffix shows up only when
            // a single hunk was asked for.
            log.push_back(std::string(wireName(r.command)) + " " + joined(r.paths) + (r.hunk ? " hunk" : ""));
        };
        a.stagePaths = [this](GitStageCommand c, const std::vector<std::string>& paths) {
            log.push_back("stagePaths " + std::string(wireName(c)) + " " + joined(paths));
        };
        a.toggleStageAll = [this](const std::vector<std::string>& paths) {
            log.push_back("stageAll " + joined(paths));
        };
        a.rollback = [this](const std::vector<std::string>& paths) { log.push_back("rollback " + joined(paths)); };
        a.rollbackFolder = [this](const std::string& p) { log.push_back("rollbackFolder " + p); };
        a.resolve = [this](const std::string& p) { log.push_back("resolve " + p); };
        a.toggleViewed = [this](const std::string& p) { log.push_back("viewed " + p); };
        a.openFile = [this](const std::string& p) { log.push_back("open " + p); };
        a.writeOrder = [this](const std::vector<std::string>& order, bool filtered) {
            orders.emplace_back(order, filtered);
        };
        return a;
    }
};

ChangedFilesCard workingTreeCard() {
    ChangedFilesCard card;
    // The files are not in path order, which lets a test tell the card's own order (b before a)
    // from the sorted list (a before b).
    card.files = {listChange("src/b.txt"), listChange("src/a.txt"), listChange("docs/x.md", Status::Deleted),
                  listChange("conflict.txt")};
    // One file for each of four stage states. docs/x.md is both deleted and partly staged, so its
    // menu shows the effect of both.
    card.stages = {{"src/a.txt", StageState::Staged},
                   {"src/b.txt", StageState::Unstaged},
                   {"docs/x.md", StageState::Partial},
                   {"conflict.txt", StageState::Conflicted}};
    card.canStage = card.canDiscard = card.canResolve = true;
    return card;
}

// Gives one string per menu entry, with "-" for a separator and " (off)" after a disabled title,
// so a whole menu compares as one list.
std::vector<QString> menuTitles(const std::vector<MenuItemData>& items) {
    std::vector<QString> titles;
    for (const auto& item : items)
        titles.push_back(item.kind == MenuItemData::Kind::Separator ? QStringLiteral("-")
                         : item.enabled                             ? item.title
                                                                    : item.title + QStringLiteral(" (off)"));
    return titles;
}

// The result refers into entries. A temporary vector may be passed only if the result is used
// within the same full expression, as in list.menu(entryOf(list.entries(), id)); keeping the
// reference longer needs a named vector.
const FileList::Entry& entryOf(const std::vector<FileList::Entry>& entries, const std::string& id) {
    for (const auto& e : entries)
        if (e.id == id) return e;
    // ADD_FAILURE marks the test as failed but does not stop it, so a valid reference must still
    // be returned. Being static, the empty entry outlives the call.
    static const FileList::Entry none;
    ADD_FAILURE() << "no entry " << id;
    return none;
}

TEST(FileList, HeaderBeforeTheSummaryShowsNothingToCount) {
    FileList list;
    const FileList::Header h = list.header();
    EXPECT_FALSE(h.stageAll);
    EXPECT_EQ(h.viewedText, QStringLiteral("0/0"));
    // With no card set there is no staging, so the keys are those for stepping and for marking as
    // viewed.
    EXPECT_EQ(h.keysText, QStringLiteral("j k n p v"));
    EXPECT_TRUE(list.entries().empty());
}

TEST(FileList, StageAllFollowsTheCombinedStateOfItsTargets) {
    struct Case {
        const char* name;
        std::map<std::string, StageState> stages;
        bool canStage;
        QString filter;
        std::optional<QString> symbol;
        QString help, accessible;
        PaletteRole role;
    };
    const auto all = [](StageState s) { return std::map<std::string, StageState>{{"a.txt", s}, {"src/b.txt", s}}; };
    // The button shows a check when all targets are staged, a minus when they differ and an empty
    // square when none is staged. Targets are the files with a stage state other than conflicted,
    // narrowed by the filter. "  SRC\t" is trimmed and matched without case, leaving src/b.txt as
    // the one target. Where no target is left or staging is not allowed there is no button, which
    // the cases write as a nullopt symbol.
    const Case cases[] = {
        {"all staged",
         all(StageState::Staged),
         true,
         {},
         QStringLiteral("checkmark.square.fill"),
         "All staged. Click to unstage all.",
         "Unstage All",
         PaletteRole::Accent},
        {"mixed",
         {{"a.txt", StageState::Staged}, {"src/b.txt", StageState::Unstaged}},
         true,
         {},
         QStringLiteral("minus.square.fill"),
         "Click to stage all.",
         "Stage All",
         PaletteRole::Accent},
        {"unstaged, filtered", all(StageState::Unstaged), true, QStringLiteral("  SRC\t"), QStringLiteral("square"),
         "Click to stage all that match the filter.", "Stage All", PaletteRole::Secondary},
        {"a blank filter is no filter", all(StageState::Unstaged), true, QStringLiteral(" \t "),
         QStringLiteral("square"), "Click to stage all.", "Stage All", PaletteRole::Secondary},
        {"conflicts take no part", {{"a.txt", StageState::Conflicted}}, true, {}, std::nullopt, {}, {}, {}},
        {"staging not allowed", all(StageState::Staged), false, {}, std::nullopt, {}, {}, {}},
        {"no working tree", {}, true, {}, std::nullopt, {}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FileList list;
        ChangedFilesCard card;
        card.files = {listChange("a.txt"), listChange("src/b.txt")};
        card.stages = c.stages;
        card.canStage = c.canStage;
        list.setCard(card);
        list.setFilter(c.filter);
        const auto stageAll = list.header().stageAll;
        ASSERT_EQ(stageAll.has_value(), c.symbol.has_value());
        // Without a button the remaining fields of the case are empty fillers and are not
        // compared.
        if (!stageAll) continue;
        EXPECT_EQ(stageAll->symbol, *c.symbol);
        EXPECT_EQ(stageAll->help, c.help);
        EXPECT_EQ(stageAll->accessibleName, c.accessible);
        EXPECT_EQ(stageAll->role, c.role);
    }
}

TEST(FileList, StageAllActsOnTheMatchesOrOnEveryFileInTheBoxOrder) {
    FileList list;
    ListCalls calls;
    list.setActions(calls.actions());
    list.setCard(workingTreeCard());
    list.toggleFolder("src");  // collapsed folders still count
    list.clickStageAll();
    list.setFilter(QStringLiteral("SRC/"));
    list.clickStageAll();
    // Without a filter the paths go out in the card's order, b before a; with one they follow the
    // sorted matches, a before b. The conflicted file is passed along here although it has no part
    // in the button's state.
    EXPECT_EQ(calls.log, (std::vector<std::string>{"stageAll src/b.txt,src/a.txt,docs/x.md,conflict.txt",
                                                   "stageAll src/a.txt,src/b.txt"}));
}

TEST(FileList, TheHeaderCountsViewedFilesAndNamesTheKeys) {
    FileList list;
    ChangedFilesCard card = workingTreeCard();
    // gone.txt is not among the card's files, so it does not count: 1 of 4 viewed, not 2.
    card.viewed = {"src/a.txt", "gone.txt"};
    card.canDiscard = false;
    list.setCard(card);
    list.setFilter(QStringLiteral("docs"));  // the count ignores the filter
    const FileList::Header h = list.header();
    EXPECT_EQ(h.viewedText, QStringLiteral("1/4"));
    // Where staging is allowed the staging keys replace n, p and v. The d joins them only once
    // canDiscard is set, as checked below.
    EXPECT_EQ(h.keysText, QStringLiteral("j k \u2423 s u"));
    // The leading newline in the text searched for proves that the Space entry starts a line of
    // its own.
    EXPECT_TRUE(h.keysHelp.contains(QStringLiteral("\nSpace  Stage / unstage the file")));
    EXPECT_TRUE(h.keysHelp.contains(QStringLiteral("Ctrl+F  Find in the patch")));
    EXPECT_TRUE(h.keysHelp.contains(QStringLiteral("Collapse All Hunks")));
    card.canDiscard = true;
    list.setCard(card);
    EXPECT_EQ(list.header().keysText, QStringLiteral("j k \u2423 s u d"));
    EXPECT_FALSE(FileList::keysHelp(false).contains(QStringLiteral("Space")));
}

TEST(FileList, TheOrderIsWrittenBackOnlyWhenItChangesAndNeverInsideTheCardsChange) {
    FileList list;
    ListCalls calls;
    list.setActions(calls.actions());
    ChangedFilesCard card = workingTreeCard();
    list.setCard(card);
    // setCard only schedules the write. Calling writeOrder directly would change the card while
    // its own change is still being handed out.
    EXPECT_TRUE(calls.orders.empty());
    QCoreApplication::processEvents();
    const std::vector<std::string> full = {"conflict.txt", "docs/x.md", "src/a.txt", "src/b.txt"};
    ASSERT_EQ(calls.orders.size(), 1u);
    EXPECT_EQ(calls.orders[0], std::make_pair(full, false));

    // The card stores it; the same paths again write nothing.
    card.order = full;
    list.setCard(card);
    // A viewed mark changes the card but not its paths, so it must not cause a write.
    card.viewed = {"src/a.txt"};
    list.setCard(card);
    QCoreApplication::processEvents();
    EXPECT_EQ(calls.orders.size(), 1u);

    list.setFilter(QStringLiteral("src"));
    // The query is compared after trimming, so this call writes nothing. Three setFilter calls
    // thus give two writes, and with the first one that makes 3. No processEvents is needed
    // between them.
    list.setFilter(QStringLiteral("src "));  // the same query
    list.setFilter({});
    ASSERT_EQ(calls.orders.size(), 3u);
    EXPECT_EQ(calls.orders[1], std::make_pair(std::vector<std::string>{"src/a.txt", "src/b.txt"}, true));
    EXPECT_EQ(calls.orders[2], std::make_pair(full, false));

    // New paths from the box refresh it again.
    card.files.push_back(listChange("a-new.txt"));
    list.setCard(card);
    QCoreApplication::processEvents();
    ASSERT_EQ(calls.orders.size(), 4u);
    // a-new.txt was added last in the card but sorts before conflict.txt, so it leads the new
    // order.
    EXPECT_EQ(calls.orders[3].first.front(), "a-new.txt");
}

TEST(FileList, ANewSelectionOpensItsFoldersAndAskedToBeScrolledTo) {
    FileList list;
    ChangedFilesCard card;
    // 31 files here and one in other make 32, enough for a tree. lib holds nothing but deep, so
    // the two join into one folder with the path lib/deep.
    for (int i = 0; i < 31; ++i) card.files.push_back(listChange("lib/deep/f" + std::to_string(i) + ".txt"));
    card.files.push_back(listChange("other/x.txt"));
    list.setCard(card);
    QSignalSpy reveals(&list, &FileList::revealRequested);
    list.toggleFolder("lib/deep");
    list.toggleFolder("other");
    // Both folders are closed, so just their own two rows remain.
    EXPECT_EQ(list.entries().size(), 2u);

    card.selectedPath = "lib/deep/f3.txt";
    list.setCard(card);
    // Only the folders above the selected file are opened; other stays as the user left it.
    EXPECT_EQ(list.collapsed(), (std::set<std::string>{"other"}));
    ASSERT_EQ(reveals.size(), 1);
    EXPECT_EQ(reveals[0][0].toString(), QStringLiteral("lib/deep/f3.txt"));

    // Collapsing the selected file's folder hides it and keeps the selection.
    list.toggleFolder("lib/deep");
    EXPECT_EQ(list.entries().size(), 2u);
    card.viewed = {"lib/deep/f1.txt"};
    // The selected path is the same as before, so this card must not reopen the folder. Opening on
    // any setCard would undo the user's collapse at the next refresh.
    list.setCard(card);
    EXPECT_EQ(list.collapsed().count("lib/deep"), 1u);
    card.selectedPath.reset();
    list.setCard(card);
    // Clearing the selection asks for no scrolling, so the count is still the 1 from the first
    // selection.
    EXPECT_EQ(reveals.size(), 1);
}

TEST(FileList, FileRowsCarryStageMarksOnlyWhereStagingIsAllowedOrInConflict) {
    FileList list;
    ChangedFilesCard card = workingTreeCard();
    card.selectedPath = "src/a.txt";
    // Without staging, the staged src/a.txt loses its mark, while the conflict keeps its own
    // because it has to be seen either way.
    card.canStage = false;
    list.setCard(card);
    const auto entries = list.entries();
    ASSERT_EQ(entries.size(), 4u);  // flat, sorted by path
    EXPECT_EQ(entries[0].id, "conflict.txt");
    EXPECT_EQ(entries[0].file()->stage, StageState::Conflicted);
    EXPECT_EQ(entryOf(entries, "src/a.txt").file()->stage, std::nullopt);
    EXPECT_TRUE(entryOf(entries, "src/a.txt").file()->selected);
    EXPECT_FALSE(entryOf(entries, "src/b.txt").file()->selected);
}

TEST(FileList, MenusOfferWhatEachStateAllows) {
    const QString off = QStringLiteral(" (off)");
    struct Case {
        const char* name;
        std::string id;
        bool canStage, canDiscard, canResolve;
        std::vector<QString> titles;
    };
    // Rollback needs canStage as well as canDiscard: the no staging case has discard allowed and
    // still lacks it. The partly staged file offers both directions, and so does the folder, which
    // holds one staged and one unstaged file. When the upper group is empty its separator goes
    // too, so no menu starts with "-". Folders have no entries for viewing or opening.
    const Case cases[] = {
        {"unstaged file",
         "src/b.txt",
         true,
         true,
         true,
         {"Stage", "Rollback…", "-", "Mark as Viewed", "Copy Path", "Open File"}},
        {"staged file without discard",
         "src/a.txt",
         true,
         false,
         true,
         {"Unstage", "-", "Mark as Not Viewed", "Copy Path", "Open File"}},
        {"partly staged deleted file",
         "docs/x.md",
         true,
         true,
         true,
         {"Stage", "Unstage", "Rollback…", "-", "Mark as Viewed", "Copy Path", "Open File" + off}},
        {"conflicted file",
         "conflict.txt",
         true,
         true,
         true,
         {"Resolve in the Merge Window…", "-", "Mark as Viewed", "Copy Path", "Open File"}},
        {"conflicted file, resolving not allowed",
         "conflict.txt",
         true,
         true,
         false,
         {"Mark as Viewed", "Copy Path", "Open File"}},
        {"no staging", "src/b.txt", false, true, true, {"Mark as Viewed", "Copy Path", "Open File"}},
        {"folder", "d:src", true, true, true, {"Stage", "Unstage", "Rollback…", "-", "Copy Path"}},
        {"folder without staging", "d:src", false, true, true, {"Copy Path"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FileList list;
        ChangedFilesCard card = workingTreeCard();
        // Filler brings the list to 35 files, since the row d:src exists only in a tree.
        for (int i = 0; i < 31; ++i) card.files.push_back(listChange("zfill/f" + std::to_string(i)));
        card.viewed = {"src/a.txt"};
        card.canStage = c.canStage;
        card.canDiscard = c.canDiscard;
        card.canResolve = c.canResolve;
        list.setCard(card);
        EXPECT_EQ(menuTitles(list.menu(entryOf(list.entries(), c.id))), c.titles);
    }
}

TEST(FileList, MenuEntriesCallTheCardWithTheRowsPaths) {
    // Declared before the list, which is given its address, so it is destroyed after it.
    testing::RecordingSystemActions system;
    FileList list(&system);
    ListCalls calls;
    list.setActions(calls.actions());
    ChangedFilesCard card = workingTreeCard();
    for (int i = 0; i < 31; ++i) card.files.push_back(listChange("zfill/f" + std::to_string(i)));
    list.setCard(card);
    const auto entries = list.entries();
    // Looks the row up by id in the one set of entries taken above, then picks the command as the
    // menu would.
    const auto choose = [&](const std::string& id, const char* command) {
        list.choose(entryOf(entries, id), QString::fromLatin1(command));
    };
    choose("src/b.txt", FileList::kStage);
    choose("docs/x.md", FileList::kUnstage);
    choose("src/b.txt", FileList::kRollback);
    choose("conflict.txt", FileList::kResolve);
    choose("src/b.txt", FileList::kViewed);
    choose("src/b.txt", FileList::kOpenFile);
    choose("docs/x.md", FileList::kOpenFile);  // deleted: nothing to open
    // For staging, a folder is expanded to its files in the card's order, b before a. Rollback
    // instead hands over the folder's own path through rollbackFolder.
    choose("d:src", FileList::kStage);
    choose("d:src", FileList::kUnstage);
    choose("d:src", FileList::kRollback);
    choose("d:src", FileList::kCopyPath);
    choose("src/a.txt", FileList::kCopyPath);
    EXPECT_EQ(calls.log, (std::vector<std::string>{"stage src/b.txt", "unstage docs/x.md", "rollback src/b.txt",
                                                   "resolve conflict.txt", "viewed src/b.txt", "open src/b.txt",
                                                   "stagePaths stage src/b.txt,src/a.txt",
                                                   "stagePaths unstage src/b.txt,src/a.txt", "rollbackFolder src"}));
    // Copying goes to the system actions and not to the card, so it leaves no line in calls.log. A
    // folder is copied by its path, without the "d:" of its id.
    EXPECT_EQ(system.copied, (std::vector<QString>{QStringLiteral("src"), QStringLiteral("src/a.txt")}));

    // Without callbacks the entries do nothing.
    FileList bare;
    bare.setCard(card);
    // bare has neither card callbacks nor system actions; this and the click must return without
    // calling an empty std::function, which would throw.
    bare.choose(entryOf(bare.entries(), "src/b.txt"), QString::fromLatin1(FileList::kStage));
    bare.click(entryOf(bare.entries(), "src/b.txt"));
}

TEST(FileList, AClickSelectsAFileAndAsksForFocusOrFoldsAFolder) {
    FileList list;
    ListCalls calls;
    list.setActions(calls.actions());
    ChangedFilesCard card = workingTreeCard();
    for (int i = 0; i < 31; ++i) card.files.push_back(listChange("zfill/f" + std::to_string(i)));
    list.setCard(card);
    list.click(entryOf(list.entries(), "src/a.txt"));
    // The stage mark is a target of its own: it toggles staging and neither selects the file nor
    // asks for focus again.
    list.clickStageMark("src/a.txt");
    list.click(entryOf(list.entries(), "d:src"));
    EXPECT_EQ(list.collapsed(), (std::set<std::string>{"src"}));
    // The log has the selection before the focus request, and the folder click adds no line, since
    // folding is the list's own state.
    EXPECT_EQ(calls.log, (std::vector<std::string>{"select src/a.txt", "focus", "toggleStage src/a.txt"}));
}

}  // namespace
}  // namespace tolvan::ui
