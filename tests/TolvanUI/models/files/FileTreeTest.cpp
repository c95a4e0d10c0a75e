/*
 * Runs the file tree against a scripted disk and checks what it lists, keeps open, pins and
 * reports. A test changes the roots, folders or refusals of the disk, or holds listFiles answers
 * back, then drives the tree and drains the pending work before comparing. The reads the box was
 * asked for are compared too, so an extra request fails a test even when the listing is right.
 * Pins go through the stored preferences, root folds through the sidebar's state and failures
 * through the error banner.
 */
#include "TolvanUI/models/files/FileTree.h"

#include <algorithm>

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QThread>

#include "TolvanUI/models/banners/Banners.h"
#include "TolvanUI/models/projects/FolderAdding.h"
#include "TolvanUI/models/runtime/Prefs.h"
#include "TolvanUI/models/sidebar/ProjectRestore.h"
#include "TolvanUI/models/sidebar/SidebarState.h"
#include "tests/TolvanUI/models/files/FileTreeTestAreas.h"

namespace tolvan::ui::testing {
namespace {

using tolvan::testing::FakeFailure;

// The bar stands where the stored form has a colon: a path may hold colons itself, so "a|b:c"
// shows where "a:b:c" was cut.
std::vector<std::string> treeRefs(const std::vector<FileRef>& refs) {
    std::vector<std::string> out;
    for (const FileRef& r : refs) out.push_back(r.root + "|" + r.path);
    return out;
}

TEST(FileTree, StoredPinsReadAtTheFirstColonAndFallBackToTheBoxWideList) {
    const struct Case {
        const char* name;
        // An unset optional leaves the key unwritten, while an empty list is stored as one. The
        // two must stay apart, since just the first falls back to the box-wide list.
        std::optional<QStringList> project;  // under files.pinned.<box>.shop
        std::optional<QStringList> boxWide;  // under files.pinned.<box>
        std::vector<std::string> pins;
    } cases[] = {
        {"the path keeps its own colons; an entry without one is skipped",
         QStringList{"a:b:c", "nocolon", "web:"},
         std::nullopt,
         {"a|b:c", "web|"}},
        {"an empty list is an answer: the box-wide list is not read", QStringList{}, QStringList{"api:x"}, {}},
        {"without a list for the project the box-wide one is used", std::nullopt, QStringList{"api:x"}, {"api|x"}},
        {"nothing stored: no pins", std::nullopt, std::nullopt, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FileTreeTestAreas w;
        const QString box = Prefs::keyPart(QStringLiteral("this computer"));
        if (c.project)
            w.h.prefs->setStringList(QStringLiteral("files.pinned.") + box + QStringLiteral(".shop"), *c.project);
        if (c.boxWide) w.h.prefs->setStringList(QStringLiteral("files.pinned.") + box, *c.boxWide);
        ProjectRestore(w.areas.scope(), QStringLiteral("this computer"), w.tree(), w.sidebar).loadPinnedFiles();
        EXPECT_EQ(treeRefs(w.tree().pinned()), c.pins);
    }
}

TEST(FileTree, PinningAppendsUnpinningKeepsTheOrderAndOnlyTheProjectKeyIsWritten) {
    FileTreeTestAreas w;
    const QString box = Prefs::keyPart(QStringLiteral("this computer"));
    const QString legacy = QStringLiteral("files.pinned.") + box;
    w.h.prefs->setStringList(legacy, {QStringLiteral("api:old.go")});
    ProjectRestore(w.areas.scope(), QStringLiteral("this computer"), w.tree(), w.sidebar).loadPinnedFiles();
    // The first toggle writes the project's own list, and it starts from the pins taken over from
    // the box-wide one: old.go, then a.go and b.html after it, and without a.go after the third
    // call. The box-wide list stays as it was, for projects that have none of their own.
    w.tree().togglePin({"api", "a.go"});
    w.tree().togglePin({"web", "b.html"});
    w.tree().togglePin({"api", "a.go"});  // twice: unpinned again
    EXPECT_EQ(treeRefs(w.tree().pinned()), (std::vector<std::string>{"api|old.go", "web|b.html"}));
    EXPECT_EQ(w.h.prefs->stringListValue(w.tree().pinnedFilesKey()),
              (QStringList{QStringLiteral("api:old.go"), QStringLiteral("web:b.html")}));
    EXPECT_EQ(w.h.prefs->stringListValue(legacy), QStringList{QStringLiteral("api:old.go")});

    // Without a project the key ends with the ".".
    BoxHarness bare;
    WorkspaceAreas none(bare, std::nullopt);
    const FileTree tree(
        none.projectList(), none.git(), none.banners(),
        [adding = &none.areas().folderAdding()] { return adding->loadFileRoots(); }, none.areas().calls(), none.prefs(),
        QStringLiteral("this computer"));
    // The trailing dot still keeps this key apart from the box-wide one, which ends at the box's
    // name.
    EXPECT_EQ(tree.pinnedFilesKey(), QStringLiteral("files.pinned.") + box + u'.');
}

TEST(FileTree, AFolderIsReadOnceWhenFirstOpenedAndShowsItsKeptListingAfterwards) {
    FileTreeTestAreas w;
    w.read("api", "");
    w.tree().toggleExpanded("api", "src");
    EXPECT_TRUE(w.tree().isExpanded("api", "src"));
    w.h.drain();
    EXPECT_EQ(w.reads(), (std::vector<std::string>{"api:", "api:src"}));
    ASSERT_NE(w.tree().listing({"api", "src"}), nullptr);
    EXPECT_EQ(w.tree().listing({"api", "src"})->size(), 2u);

    w.tree().toggleExpanded("api", "src");  // closed: the listing stays
    EXPECT_FALSE(w.tree().isExpanded("api", "src"));
    EXPECT_NE(w.tree().listing({"api", "src"}), nullptr);
    w.tree().toggleExpanded("api", "src");  // open again: no read
    w.h.drain();
    EXPECT_EQ(w.reads().size(), 2u);
    EXPECT_TRUE(w.tree().expanded().contains(FileRef{"api", "src"}));
}

TEST(FileTree, OneReadPerFolderAtATimeAndTheSpinnerStaysUntilItEnds) {
    FileTreeTestAreas w;
    w.h.client->deferNext("listFiles");
    bool firstDone = false, secondDone = false;
    // The lambda takes what it needs as parameters, not captures: parameters are kept in the
    // coroutine's frame, while captures would sit in the lambda object, which is gone after this
    // statement though the coroutine is still waiting.
    auto first = [](FileTree& t, bool& done) -> QCoro::Task<> {
        co_await t.reread("api", "", true);
        done = true;
    }(w.tree(), firstDone);
    w.h.drain();
    auto second = [](FileTree& t, bool& done) -> QCoro::Task<> {
        co_await t.reread("api", "", true);
        done = true;
    }(w.tree(), secondDone);
    w.h.drain();
    EXPECT_EQ(w.reads().size(), 1u);
    EXPECT_TRUE(w.tree().loading().contains(FileRef{"api", ""}));
    EXPECT_FALSE(firstDone || secondDone);
    w.h.client->release("listFiles");
    w.h.drain();
    w.h.drain();
    EXPECT_TRUE(firstDone && secondDone);
    EXPECT_TRUE(w.tree().loading().empty());
    EXPECT_NE(w.tree().listing({"api", ""}), nullptr);
}

TEST(FileTree, AFailedReadKeepsTheListingAndIsReportedOnlyWhenSomeoneAskedLoudly) {
    const struct Case {
        const char* name;
        bool firstQuiet;
        // Loudness belongs to the read, not to the ask that started it: in the last case the quiet
        // ask sends the request, the loud one joins it, and the single failure is reported.
        std::optional<bool> joinQuiet;  // a second ask while the read runs
        bool reported;
    } cases[] = {
        {"quiet", true, std::nullopt, false},
        {"loud", false, std::nullopt, true},
        {"quiet, joined by a loud ask", true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FileTreeTestAreas w;
        w.read("api", "");
        w.broken.insert({"api", ""});
        w.h.client->deferNext("listFiles");
        auto first = w.tree().reread("api", "", c.firstQuiet);
        w.h.drain();
        std::optional<QCoro::Task<>> second;
        if (c.joinQuiet) second.emplace(w.tree().reread("api", "", *c.joinQuiet));
        w.h.client->release("listFiles");
        w.h.drain();
        w.h.drain();
        EXPECT_EQ(w.areas.banners().errorBanner().has_value(), c.reported);
        ASSERT_NE(w.tree().listing({"api", ""}), nullptr);
        EXPECT_EQ(w.tree().listing({"api", ""})->size(), 3u);
        EXPECT_TRUE(w.tree().loading().empty());
    }
}

TEST(FileTree, RereadingAllFollowsTheDiskAndNotifiesOnlyForChanges) {
    FileTreeTestAreas w;
    for (const char* dir : {"", "src", "src/lib", "docs"}) w.read("api", dir);
    w.tree().toggleExpanded("api", "src");
    w.tree().toggleExpanded("api", "src/lib");
    w.tree().toggleExpanded("api", "docs");
    w.h.client->clearCalls();

    // Unchanged: four reads, nothing written.
    QSignalSpy changed(&w.tree(), &FileTree::listingsChanged);
    w.h.run(w.tree().rereadAll());
    EXPECT_EQ(w.reads().size(), 4u);
    EXPECT_EQ(changed.count(), 0);
    EXPECT_FALSE(w.tree().refreshing());

    // src is gone (and with it src/lib), docs fails otherwise, the top grew.
    w.disk.erase({"api", "src"});
    w.disk.erase({"api", "src/lib"});
    w.broken.insert({"api", "docs"});
    w.disk[{"api", ""}].push_back(treeFile("NEW.md"));
    w.h.run(w.tree().rereadAll());
    // The top listing still names src as a folder, so it is the not_found answer for src itself
    // that drops its listing and closes it. docs answers busy, which does not say that the folder
    // is gone, so its listing and open state stay.
    EXPECT_EQ(w.tree().listing({"api", "src"}), nullptr);
    EXPECT_EQ(w.tree().listing({"api", "src/lib"}), nullptr);
    EXPECT_FALSE(w.tree().isExpanded("api", "src"));
    EXPECT_FALSE(w.tree().isExpanded("api", "src/lib"));
    ASSERT_NE(w.tree().listing({"api", "docs"}), nullptr);
    EXPECT_TRUE(w.tree().isExpanded("api", "docs"));
    EXPECT_EQ(w.tree().listing({"api", ""})->size(), 4u);
    EXPECT_FALSE(w.areas.banners().errorBanner().has_value());
}

TEST(FileTree, ARereadLeavesOneProcessorToTheWindowAndKeepsAtMostFourRequestsInFlight) {
    const struct Case {
        int processors;
        // One less than the processors, held between 1 and 4: 3 gives 2, 5 gives 4, 16 is cut to
        // 4, and 0 and 1 both give 1 so that a reread can still move.
        std::size_t inFlight;
    } cases[] = {{0, 1}, {1, 1}, {2, 1}, {3, 2}, {4, 3}, {5, 4}, {16, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.processors);
        EXPECT_EQ(FileTree::rereadsInFlight(c.processors), c.inFlight);
    }
}

TEST(FileTree, RereadingAllKeepsFourRequestsInFlightAndCoalescesCallsIntoOneMorePass) {
    FileTreeTestAreas w;
    // Nothing listed: no request, and the run ends.
    w.h.run(w.tree().rereadAll());
    EXPECT_TRUE(w.reads().empty());
    EXPECT_FALSE(w.tree().refreshing());

    // Empty but present: a folder missing from the disk would answer not_found. These two bring
    // the listings to six, more than the four that may run at once, so some have to wait.
    w.disk[{"api", "more"}] = {};
    w.disk[{"api", "other"}] = {};
    for (const char* dir : {"", "src", "src/lib", "docs", "more", "other"}) w.read("api", dir);
    w.h.client->clearCalls();
    w.h.client->deferNext("listFiles", 6);
    bool done = false;
    auto run = [](FileTree& t, bool& finished) -> QCoro::Task<> {
        co_await t.rereadAll();
        finished = true;
    }(w.tree(), done);
    w.h.drain();
    // Four on this machine unless it has fewer than five processors.
    const std::size_t inFlight = FileTree::rereadsInFlight(QThread::idealThreadCount());
    EXPECT_EQ(w.h.client->waiting("listFiles"), inFlight);
    // Three more calls while it runs return at once.
    for (int i = 0; i < 3; ++i) w.h.run(w.tree().rereadAll());
    // Each release frees a place, and the drain lets the next request take it before the count is
    // checked; the loop ends when no request is waiting.
    while (w.h.client->release("listFiles")) {
        w.h.drain();
        EXPECT_LE(w.h.client->waiting("listFiles"), inFlight);
    }
    w.h.drain();
    // The bound of 20 turns a run that does not end into a failed check instead of a hanging test.
    for (int i = 0; i < 20 && !done; ++i) w.h.tick();
    EXPECT_TRUE(done);
    EXPECT_EQ(w.reads().size(), 12u);  // two passes of six
    EXPECT_FALSE(w.tree().refreshing());
}

TEST(FileTree, RootsOpenByTheirRepositorysFoldAndAFolderByTheOpenSet) {
    FileTreeTestAreas w;
    EXPECT_TRUE(w.tree().isExpanded("falcon", ""));  // never folded: open
    // The worktree shares falcon's fold, so closing one closes the other. A root's state lives in
    // the sidebar's folds, which leaves the open set empty, and closing needs no listing, so
    // nothing is read.
    w.tree().toggleExpanded("falcon--fix-login", "");
    // One fold for the repository and all its worktrees, under its own id.
    EXPECT_FALSE(w.tree().isExpanded("falcon", ""));
    EXPECT_FALSE(w.sidebar.folds().isOpen("falcon", SidebarFolds::List::Files, true));
    EXPECT_TRUE(w.tree().expanded().empty());
    EXPECT_TRUE(w.reads().empty());
    w.tree().toggleExpanded("falcon", "");
    EXPECT_TRUE(w.tree().isExpanded("falcon--fix-login", ""));
}

TEST(FileTree, RemovingARootDropsItsPinsOnlyOnceTheBoxAccepted) {
    for (const bool refused : {true, false}) {
        SCOPED_TRACE(refused ? "refused" : "accepted");
        FileTreeTestAreas w;
        w.tree().togglePin({"web", "index.html"});
        w.tree().togglePin({"api", "README.md"});
        w.tree().togglePin({"web", "app.js"});
        // Refused, the box fails the call; accepted, web, the second root, also leaves the list
        // that the tree asks for afterwards.
        if (refused) w.h.client->fail("deleteFileRoot", FakeFailure::Busy);
        else w.roots.erase(w.roots.begin() + 1);
        w.h.run(w.tree().removeFileRoot("web"));
        EXPECT_EQ(w.areas.banners().errorBanner().has_value(), refused);
        // Both web pins go and the api pin between them stays. On a refusal all three stay in
        // their order, as the root is still there.
        EXPECT_EQ(treeRefs(w.tree().pinned()),
                  refused ? (std::vector<std::string>{"web|index.html", "api|README.md", "web|app.js"})
                          : (std::vector<std::string>{"api|README.md"}));
        EXPECT_EQ(w.h.client->callCount("fileRoots"), refused ? 0u : 1u);
        EXPECT_EQ(w.h.prefs->stringListValue(w.tree().pinnedFilesKey())->size(), refused ? 3 : 1);
    }
}

}  // namespace
}  // namespace tolvan::ui::testing
