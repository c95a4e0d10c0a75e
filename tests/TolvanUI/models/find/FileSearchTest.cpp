/*
 * Exercises the palette's file and symbol search over scripted roots and a clock the tests move by
 * hand. A search with a text waits a short pause, asks the roots, then orders, cuts and stores the
 * hits together with the trimmed text they belong to; an empty text clears the hits or, in the
 * files scope, lists the roots' top folders. The tests also pin what a failing root, a cancelled
 * search or a late answer may change. A search is a task: it has to be run, or the clock advanced
 * and the harness drained, before its result is read.
 */
#include "TolvanUI/models/find/FileSearch.h"

#include <map>

#include <gtest/gtest.h>

#include "TolvanCore/files/FileEntry.h"
#include "TolvanCore/files/FileRoot.h"
#include "tests/TolvanUI/support/ProjectAreas.h"

namespace tolvan::ui::testing {
namespace {

using tolvan::testing::FakeCall;

// What one root answers: hits, or a failure.
template <class Hit>
struct RootAnswer {
    std::vector<Hit> hits;
    bool fails = false;
};

// One file search with its areas, harness and clock. The roots are set directly, so a search finds
// them without a load; an empty list makes it load them first.
struct SearchWindow {
    explicit SearchWindow(std::vector<std::string> rootIds = {"api", "web"}) {
        std::vector<FileRoot> roots;
        for (const std::string& id : rootIds) roots.push_back(FileRoot{id, id, "/home/you/" + id, false});
        areas.projectList().setAllRoots(roots);
    }
    FileSearch& search() { return fileSearch; }

    // Each root answers its own entry of `answers`; a root without one, nothing.
    template <class Hit>
    void answerPerRoot(const std::string& op, std::map<std::string, RootAnswer<Hit>> answers) {
        // The handler keeps its own copy of the answers, since it is called after this method has
        // returned.
        harness.client->respondAlways(op, [answers](const FakeCall& call) {
            const auto found = answers.find(call.args.at(0).get<std::string>());
            if (found == answers.end()) return std::vector<Hit>{};
            if (found->second.fails) throw APIError("not_found", "No such root.");
            return found->second.hits;
        });
    }
    // The searched text is argument 1. There is one entry per request, so a text sent to two roots
    // appears twice.
    std::vector<std::string> askedTexts(const std::string& op) const {
        std::vector<std::string> texts;
        for (const FakeCall& call : harness.client->calls(op)) texts.push_back(call.args.at(1).get<std::string>());
        return texts;
    }
    void advance(int ms) {
        // Moving the clock makes a wait due; draining then lets the resumed search run on. Without
        // the drain the requests might not be out yet when a test counts them.
        harness.clock.advance(std::chrono::milliseconds(ms));
        harness.drain();
    }

    // The order of these members matters: the areas are built on the harness and the search on
    // both, so each must outlive what follows it.
    BoxHarness harness;
    ProjectAreas areas{harness, std::nullopt};  // no project: every root is the window's
    // Roots missing from the scope load through the folder adding, as in the window.
    FileSearch fileSearch{areas.scope(), [adding = &areas.folderAdding()] { return adding->loadFileRoots(); },
                          areas.calls(), harness.clock};
};

FileHit fileHit(const std::string& root, const std::string& path) { return FileHit{root, path}; }

SymbolHit symbolHit(const std::string& root, const std::string& name) {
    SymbolHit hit;
    hit.root = root;
    hit.path = name + ".ts";
    hit.name = name;
    return hit;
}

// Name and path are the same, so this fits only entries of a top folder.
FileEntry entry(const std::string& path, bool folder = false) {
    FileEntry e;
    e.name = path;
    e.path = path;
    e.isDirectory = folder;
    return e;
}

TEST(FileSearch, FileHitsAreScoredMergedAndCut) {
    // Forty hits in each root make eighty, more than the fifty kept, while neither root alone
    // would reach the limit.
    std::vector<FileHit> many;
    for (int i = 0; i < 40; ++i) many.push_back(fileHit("api", "main" + std::to_string(100 + i) + ".go"));
    std::vector<FileHit> manyMore;
    for (int i = 0; i < 40; ++i) manyMore.push_back(fileHit("web", "main" + std::to_string(200 + i) + ".go"));
    const struct {
        const char* name;
        QString query;
        std::map<std::string, RootAnswer<FileHit>> answers;
        std::vector<FileHit> hits;  // when empty, `count` and `first` are checked
        // Zero means that the exact list is compared. Only the case with too many hits sets a
        // count.
        std::size_t count = 0;
    } cases[] = {
        {"the better score first",
         QStringLiteral("main"),
         {{"api", {{fileHit("api", "src/domain.go"), fileHit("api", "main.go")}}}},
         {fileHit("api", "main.go"), fileHit("api", "src/domain.go")}},
        {"the same path in two roots: the root that sorts first leads",
         QStringLiteral("main"),
         {{"web", {{fileHit("web", "main.go")}}}, {"api", {{fileHit("api", "main.go")}}}},
         {fileHit("api", "main.go"), fileHit("web", "main.go")}},
        {"a hit the finder does not match is dropped",
         QStringLiteral("main"),
         {{"api", {{fileHit("api", "readme.md"), fileHit("api", "main.go")}}}},
         {fileHit("api", "main.go")}},
        {"a failing root contributes nothing",
         QStringLiteral("main"),
         {{"api", {{}, true}}, {"web", {{fileHit("web", "main.go")}}}},
         {fileHit("web", "main.go")}},
        {"the text is trimmed and sent with its case",
         QStringLiteral("  Main \t"),
         {{"api", {{fileHit("api", "Main.go")}}}},
         {fileHit("api", "Main.go")}},
        {"at most 50 across roots", QStringLiteral("main"), {{"api", {many}}, {"web", {manyMore}}}, {}, 50},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SearchWindow w;
        w.answerPerRoot<FileHit>("findFiles", c.answers);
        w.harness.run(w.search().findFiles(c.query, false));
        EXPECT_EQ(w.search().hitsQuery(), FileSearch::trimmed(c.query));
        if (c.count) EXPECT_EQ(w.search().hits().size(), c.count);
        else EXPECT_EQ(w.search().hits(), c.hits);
        // One request per root, with the trimmed text and the limit.
        ASSERT_EQ(w.harness.client->calls("findFiles").size(), 2u);
        // The failing root counts as asked too. Each root is asked for fifty, since one root's
        // hits may have to fill the merged list on their own.
        for (const FakeCall& call : w.harness.client->calls("findFiles")) {
            EXPECT_EQ(call.args.at(1), FileSearch::trimmed(c.query).toStdString());
            EXPECT_EQ(call.args.at(2), 50);
        }
    }
}

// Unlike file hits, symbols that do not match are kept. For "user" the answer Zeta, user, Alpha
// becomes user, Zeta, Alpha: the match moves up, and the others keep their order instead of being
// sorted by name.
TEST(FileSearch, SymbolsThatDoNotMatchComeLastInTheOrderTheRootsAnswered) {
    const struct {
        const char* name;
        QString query;
        std::map<std::string, RootAnswer<SymbolHit>> answers;
        std::vector<std::string> names;
    } cases[] = {
        {"the better name first",
         QStringLiteral("user"),
         {{"api", {{symbolHit("api", "loadUsers"), symbolHit("api", "User")}}}},
         {"User", "loadUsers"}},
        {"names that do not match stay, in collected order",
         QStringLiteral("user"),
         {{"api", {{symbolHit("api", "Zeta"), symbolHit("api", "user"), symbolHit("api", "Alpha")}}}},
         {"user", "Zeta", "Alpha"}},
        {"case does not matter", QStringLiteral("USER"), {{"api", {{symbolHit("api", "user")}}}}, {"user"}},
        {"a failing root contributes nothing",
         QStringLiteral("user"),
         {{"api", {{}, true}}, {"web", {{symbolHit("web", "user")}}}},
         {"user"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SearchWindow w;
        w.answerPerRoot<SymbolHit>("symbols", c.answers);
        w.harness.run(w.search().searchSymbols(c.query));
        std::vector<std::string> names;
        for (const SymbolHit& hit : w.search().symbols()) names.push_back(hit.name);
        EXPECT_EQ(names, c.names);
        EXPECT_EQ(w.search().symbolsQuery(), c.query.trimmed());
        // Thirty is the limit for one root; the merged list has its own limit of fifty.
        for (const FakeCall& call : w.harness.client->calls("symbols")) EXPECT_EQ(call.args.at(2), 30);
    }
}

TEST(FileSearch, SymbolsKeepFifty) {
    SearchWindow w({"api"});
    std::vector<SymbolHit> many;
    // The names that do not match come first, so cutting before ordering would drop user20 to
    // user29.
    for (int i = 0; i < 30; ++i) many.push_back(symbolHit("api", "other" + std::to_string(i)));
    for (int i = 0; i < 30; ++i) many.push_back(symbolHit("api", "user" + std::to_string(i)));
    w.answerPerRoot<SymbolHit>("symbols", {{"api", {many}}});
    w.harness.run(w.search().searchSymbols(QStringLiteral("user")));
    ASSERT_EQ(w.search().symbols().size(), 50u);
    EXPECT_EQ(w.search().symbols().front().name, "user0");  // matching ones before the rest
    // The thirty matches fill places 0 to 29, which leaves twenty for the rest, other0 to other19.
    EXPECT_EQ(w.search().symbols()[30].name, "other0");
}

TEST(FileSearch, AnEmptyTextClearsOrListsTheTopFolders) {
    SearchWindow w;
    std::vector<FileEntry> many;
    // These 35 files with B.md and a.md make 37, so the limit of 30 per root takes effect. The
    // folder src does not count.
    for (int i = 0; i < 35; ++i) many.push_back(entry("n" + std::to_string(i) + ".txt"));
    w.harness.client->respondAlways("listFiles", [many](const FakeCall& call) {
        if (call.args.at(0) == "web") throw APIError("not_found", "No such root.");
        std::vector<FileEntry> entries = many;
        entries.push_back(entry("src", true));
        entries.push_back(entry("B.md"));
        entries.push_back(entry("a.md"));
        return entries;
    });
    w.answerPerRoot<FileHit>("findFiles", {{"api", {{fileHit("api", "main.go")}}}});
    w.harness.run(w.search().findFiles(QStringLiteral("main"), false));
    ASSERT_EQ(w.search().hits().size(), 1u);

    // Another scope passes the empty text: the hits go, nothing is asked.
    w.harness.run(w.search().findFiles(QStringLiteral(" \t "), false));
    EXPECT_TRUE(w.search().hits().empty());
    EXPECT_EQ(w.search().hitsQuery(), QString());
    EXPECT_EQ(w.harness.client->callCount("listFiles"), 0u);

    // The files scope lists every root's top folder instead: files only, in
    // the file manager's order, 30 per root; the failing root adds nothing.
    auto listing = w.search().findFiles(QString(), true);
    w.harness.drain();  // no pause before a listing
    EXPECT_EQ(w.harness.client->callCount("listFiles"), 2u);
    w.harness.run(std::move(listing));
    const auto& hits = w.search().hits();
    // The 37 files of api are cut to 30, and web, whose listing fails, adds none.
    ASSERT_EQ(hits.size(), 30u);
    // Case is ignored here; by plain character codes B.md would come before a.md.
    EXPECT_EQ(hits[0], fileHit("api", "a.md"));
    EXPECT_EQ(hits[1], fileHit("api", "B.md"));
    EXPECT_EQ(hits[2], fileHit("api", "n0.txt"));
    EXPECT_EQ(hits[3], fileHit("api", "n1.txt"));
    EXPECT_EQ(hits[4], fileHit("api", "n2.txt"));  // digits by value: n2 before n10
    for (const FileHit& hit : hits) EXPECT_NE(hit.path, "src");

    // The symbols go with an empty text as well.
    w.answerPerRoot<SymbolHit>("symbols", {{"api", {{symbolHit("api", "main")}}}});
    w.harness.run(w.search().searchSymbols(QStringLiteral("main")));
    ASSERT_EQ(w.search().symbols().size(), 1u);
    // Symbols have no listing to fall back on, so a blank text simply empties them.
    w.harness.run(w.search().searchSymbols(QStringLiteral("  ")));
    EXPECT_TRUE(w.search().symbols().empty());
    EXPECT_EQ(w.search().symbolsQuery(), QString());
}

TEST(FileSearch, TheRootsListTheirTopFoldersOneAfterTheOther) {
    SearchWindow w;
    w.harness.client->answerAlways("listFiles", std::vector<FileEntry>{entry("a.txt")});
    // Holds the first listing back. If the roots were asked together, two calls would be counted
    // below while this one waits.
    w.harness.client->deferNext("listFiles");
    auto listing = w.search().findFiles(QString(), true);
    w.harness.drain();
    EXPECT_EQ(w.harness.client->callCount("listFiles"), 1u);  // the second root waits for the first
    w.harness.client->release("listFiles");
    w.harness.run(std::move(listing));
    EXPECT_EQ(w.search().hits(), (std::vector<FileHit>{fileHit("api", "a.txt"), fileHit("web", "a.txt")}));
}

TEST(FileSearch, TypingWithinThePauseAsksOnlyForTheLastText) {
    SearchWindow w;
    w.answerPerRoot<FileHit>("findFiles", {{"api", {{fileHit("api", "main.go")}}}});
    CancelToken first;
    // The timeline: "m" starts at 0 ms and is cancelled at 10, when "ma" starts. At 39 ms the 30
    // ms pause of "m" would be over, so a count of zero shows that cancelling stopped it, while
    // "ma" is still one millisecond short.
    auto typing = w.search().findFiles(QStringLiteral("m"), false, first);
    w.advance(10);
    first.cancel();  // the palette's next text cancels the running search
    CancelToken second;
    auto typed = w.search().findFiles(QStringLiteral("ma"), false, second);
    w.advance(29);
    EXPECT_EQ(w.harness.client->callCount("findFiles"), 0u);
    w.harness.run(std::move(typed));
    // The cancelled search is run to its end as well, to show that it neither sends a request nor
    // changes the stored text.
    w.harness.run(std::move(typing));
    EXPECT_EQ(w.askedTexts("findFiles"), (std::vector<std::string>{"ma", "ma"}));
    EXPECT_EQ(w.search().hitsQuery(), QStringLiteral("ma"));
}

// Plays a slow older search against a quick newer one. The older answers are held until the newer
// result is stored and then let through. They must be dropped whether or not the older search was
// cancelled, so cancelling cannot be the only guard.
TEST(FileSearch, AnOlderAnswerNeverReplacesANewerResult) {
    const struct {
        const char* name;
        bool cancelOlder;  // the palette cancels; without it the newer search still wins
    } cases[] = {{"cancelled", true}, {"overtaken", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SearchWindow w({"api"});
        // The answer carries the text asked for, so old.go among the hits would give a stale
        // answer away.
        w.harness.client->respondAlways("findFiles", [](const FakeCall& call) {
            return std::vector<FileHit>{fileHit("api", call.args.at(1).get<std::string>() + ".go")};
        });
        w.harness.client->respondAlways("symbols", [](const FakeCall& call) {
            return std::vector<SymbolHit>{symbolHit("api", call.args.at(1).get<std::string>())};
        });
        w.harness.client->deferNext("findFiles");
        w.harness.client->deferNext("symbols");
        CancelToken older;
        auto olderFiles = w.search().findFiles(QStringLiteral("old"), false, older);
        auto olderSymbols = w.search().searchSymbols(QStringLiteral("old"), older);
        w.advance(30);
        // Makes sure the older request is really out. Cancelled during its pause it would never
        // have been sent, and the case would prove nothing about late answers.
        ASSERT_EQ(w.harness.client->waiting("findFiles"), 1u);
        if (c.cancelOlder) older.cancel();
        w.harness.run(w.search().findFiles(QStringLiteral("new"), false));
        w.harness.run(w.search().searchSymbols(QStringLiteral("new")));
        w.harness.client->releaseAll();
        w.harness.run(std::move(olderFiles));
        w.harness.run(std::move(olderSymbols));
        EXPECT_EQ(w.search().hits(), std::vector<FileHit>{fileHit("api", "new.go")});
        EXPECT_EQ(w.search().hitsQuery(), QStringLiteral("new"));
        ASSERT_EQ(w.search().symbols().size(), 1u);
        EXPECT_EQ(w.search().symbols().front().name, "new");
        EXPECT_EQ(w.search().symbolsQuery(), QStringLiteral("new"));
    }
}

TEST(FileSearch, WithoutRootsTheRootsAreLoadedFirst) {
    SearchWindow w(std::vector<std::string>{});
    // Answers the load of the roots, which the search starts itself when the scope has none.
    w.harness.client->answer("fileRoots", std::vector<FileRoot>{FileRoot{"api", "api", "/home/you/api", false}});
    w.answerPerRoot<FileHit>("findFiles", {{"api", {{fileHit("api", "main.go")}}}});
    w.harness.run(w.search().findFiles(QStringLiteral("main"), false));
    EXPECT_EQ(w.harness.client->callCount("fileRoots"), 1u);
    EXPECT_EQ(w.search().hits(), std::vector<FileHit>{fileHit("api", "main.go")});

    // A project that has no roots even then stores an empty list with its text.
    SearchWindow none(std::vector<std::string>{});
    // No roots are scripted for this window, so the load brings none. The trimmed text is stored
    // all the same, which marks the empty list as the result for that text.
    none.harness.run(none.search().findFiles(QStringLiteral(" main "), false));
    none.harness.run(none.search().searchSymbols(QStringLiteral(" main ")));
    EXPECT_TRUE(none.search().hits().empty());
    EXPECT_EQ(none.search().hitsQuery(), QStringLiteral("main"));
    EXPECT_EQ(none.search().symbolsQuery(), QStringLiteral("main"));
    EXPECT_EQ(none.harness.client->callCount("findFiles"), 0u);
}

// A file search that finds nothing asks which roots keep files out of it:
// the scope reports of all roots, and the top folders of the plain folders.
TEST(FileSearch, NothingFoundNamesTheRootsThatKeepFilesOut) {
    SearchWindow w({"api", "web"});
    // The root api answers main.go whatever the text. For "app.py" that hit does not match and is
    // dropped, so the search counts as empty.
    w.answerPerRoot<FileHit>("findFiles", {{"api", {{fileHit("api", "main.go")}}}});
    w.harness.client->respondAlways("searchScope", [](const FakeCall& call) {
        SearchScopeInfo info;
        info.capped = call.args.at(0).get<std::string>() == "web";
        return info;
    });
    w.harness.client->respondAlways("listFiles", [](const FakeCall& call) {
        std::vector<FileEntry> top{FileEntry{.name = "README.md", .path = "README.md"}};
        // Only api's top folder holds a repository of its own; README.md carries no skip and must
        // not be named.
        if (call.args.at(0).get<std::string>() == "api")
            top.push_back(FileEntry{.name = "flask",
                                    .path = "flask",
                                    .isDirectory = true,
                                    .notSearched = SearchSkip{.kind = {std::string(SearchSkip::Kind::kRepository)}}});
        return top;
    });
    auto found = w.search().findFiles(QStringLiteral("main"), true);
    w.advance(40);
    EXPECT_EQ(w.search().hits().size(), 1u);
    EXPECT_TRUE(w.search().notes().empty());
    EXPECT_EQ(w.harness.client->callCount("searchScope"), 0u);  // found something: nothing asked

    auto missing = w.search().findFiles(QStringLiteral("app.py"), true);
    w.advance(40);
    EXPECT_TRUE(w.search().hits().empty());
    EXPECT_EQ(w.search().hitsQuery(), QStringLiteral("app.py"));
    // One note for each root with something to tell, in root order: the repository inside api, and
    // the cap reached in web.
    EXPECT_EQ(w.search().notes(), (std::vector<RootSearchNote>{{"api", false, {"flask"}}, {"web", true, {}}}));

    // A later search that finds something has to remove the notes, which belong to the empty
    // result before it.
    auto again = w.search().findFiles(QStringLiteral("main"), true);
    w.advance(40);
    EXPECT_TRUE(w.search().notes().empty());
}

// The trimming is narrower than QString::trimmed, which would take the line breaks too. Spaces
// inside the text stay, as "a b" shows.
TEST(FileSearch, TrimmingTakesTabsAndSpaceSeparatorsOnly) {
    const struct {
        QString text;
        QString trimmed;
    } cases[] = {
        {QStringLiteral("  main "), QStringLiteral("main")},
        {QStringLiteral("\t \t"), QString()},
        {QString::fromUtf8("\u00a0\u2003main\u3000"), QStringLiteral("main")},  // no-break, em and ideographic spaces
        {QStringLiteral("\nmain\n"), QStringLiteral("\nmain\n")},               // line breaks stay
        {QStringLiteral(" a b "), QStringLiteral("a b")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(FileSearch::trimmed(c.text), c.trimmed);
    }
}

}  // namespace
}  // namespace tolvan::ui::testing
