/*
 * Tests the search behind the find panel: a text query sent to several roots after a wait, the
 * answers merged in the order of the roots, and the notes on files a root leaves out. The panel's
 * part is played by type, which changes only the query, and start, which cancels the previous run
 * and begins a new one; advance then moves the clock and lets the tasks go on. The lines of a
 * finished run stay in place while the next one asks, and a cancelled run must leave nothing
 * behind.
 */
#include "TolvanUI/models/find/FindInFiles.h"

#include <map>

#include <gtest/gtest.h>

#include "TolvanCore/files/FileRoot.h"
#include "TolvanUI/models/find/FindPanelRows.h"
#include "tests/TolvanUI/support/BoxHarness.h"

namespace tolvan::ui::testing {
namespace {

using tolvan::testing::FakeCall;

TextFileHits findFile(const std::string& root, const std::string& path, int lines, std::int64_t more = 0) {
    TextFileHits file{root, path, {}, more};
    for (int i = 1; i <= lines; ++i) file.lines.push_back(TextLineHit{i, 0, 3, "foo", {TextMark{0, 3}}});
    return file;
}

struct FindRootAnswer {
    std::vector<TextFileHits> files;
    std::optional<APIError> failure;
    bool truncated = false;
    // Ten for each root that answers from this table, so a run over two of them has to report 20.
    std::int64_t searched = 10;
};

struct FindWindow {
    FindInFiles& find() { return finder; }
    void answer(std::map<std::string, FindRootAnswer> answers) {
        harness.client->respondAlways("searchText", [answers](const FakeCall& call) {
            const auto found = answers.find(call.args.at(0).get<std::string>());
            // A root missing from the table succeeds with an empty result; it does not fail.
            if (found == answers.end()) return TextSearchResult{};
            if (found->second.failure) throw *found->second.failure;
            TextSearchResult result;
            result.files = found->second.files;
            result.truncated = found->second.truncated;
            result.searched = found->second.searched;
            return result;
        });
    }
    void type(const std::string& text) {
        // Starts from the current query, so that the switches and the mask survive a change of
        // text. Nothing is sent until a search is started.
        TextQuery query = find().query();
        query.text = text;
        find().setQuery(query);
    }
    // Starts a run, cancelling the previous one as the panel does.
    void start(std::vector<std::string> roots = {"api", "web"}) {
        // Comes first, so that the earlier run is stopped before the new one begins. The old token
        // stays cancelled, hence a fresh one for each run.
        token.cancel();
        token = CancelToken();
        // The task is kept, not awaited: it goes on as the tests move the clock.
        running.push_back(find().search(harness.calls(), std::move(roots), token));
    }
    void advance(int ms) {
        harness.clock.advance(std::chrono::milliseconds(ms));
        harness.drain();
    }
    std::vector<TextSearchRequest> requests() const {
        std::vector<TextSearchRequest> out;
        for (const FakeCall& call : harness.client->calls("searchText"))
            out.push_back(call.args.at(1).get<TextSearchRequest>());
        return out;
    }

    // The finder uses the harness's clock and the tasks use both, so the tasks are declared last
    // and destroyed first.
    BoxHarness harness;
    FindInFiles finder{harness.clock};
    CancelToken token;
    std::vector<QCoro::Task<>> running;
};

TEST(FindInFiles, MergesRootsInRootOrderAndKeepsTheFirstFailureOnlyWhenNothingWasFound) {
    const APIError down("unreachable", "cannot reach the box");
    const APIError bad("invalid", "the pattern does not compile");
    const TextFileHits a = findFile("api", "a.go", 2), b = findFile("web", "b.ts", 1), c = findFile("web", "c.ts", 3);
    // Five files searched by default, so two roots that answer add up to 10 in the expected
    // values.
    const auto ok = [](std::vector<TextFileHits> files, bool truncated = false, std::int64_t searched = 5) {
        TextSearchResult r;
        r.files = std::move(files);
        r.truncated = truncated;
        r.searched = searched;
        // Set to show that it is not added to the files searched: no expected value below contains
        // the 99.
        r.skipped = 99;
        return FindInFiles::Outcome(r);
    };
    const auto fails = [](const APIError& e) { return FindInFiles::Outcome(std::unexpected(e)); };
    const struct Case {
        const char* name;
        std::vector<FindInFiles::Outcome> outcomes;
        // In order: the files, the truncated mark, the files searched, the error and the failures
        // to name. In these cases the last two never occur together: a failure becomes the error
        // when nothing was found, and is named beside the lines when another root found some.
        FindInFiles::Merged merged;
    } cases[] = {
        {"root order, each root's own order", {ok({a}), ok({b, c})}, {{a, b, c}, false, 10, std::nullopt, {}}},
        {"one truncated root truncates the run", {ok({a}), ok({b}, true)}, {{a, b}, true, 10, std::nullopt, {}}},
        {"first root fails, second finds: no error, the failure named",
         {fails(down), ok({b})},
         {{b}, false, 5, std::nullopt, {{"api", "Cannot reach the box."}}}},
        {"both fail: the first root's message as a sentence",
         {fails(down), fails(bad)},
         {{}, false, 0, QStringLiteral("Cannot reach the box."), {}}},
        {"one fails, the other finds nothing: the error shows",
         {ok({}, false, 7), fails(bad)},
         {{}, false, 7, QStringLiteral("The pattern does not compile."), {}}},
        {"no roots", {}, {{}, false, 0, std::nullopt, {}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Outcomes belong to the ids by position, so a failure in first place is named as api's.
        // Messages become sentences on the way: "cannot reach the box" turns into "Cannot reach
        // the box."
        EXPECT_EQ(FindInFiles::merge({"api", "web"}, c.outcomes), c.merged);
    }
}

// What the box keeps out of a root's search is said where the user searches:
// a root whose walk stopped at the file cap, and a folder root's top folders
// that are repositories of their own. A failed scope or listing says nothing.
TEST(FindInFiles, NamesTheRootsWhoseSearchLeavesFilesOut) {
    FindWindow w;
    w.answer({});
    // The root big ran into the file cap. The root old fails here and in its listing, so it must
    // stay out of the notes.
    w.harness.client->respondAlways("searchScope", [](const FakeCall& call) {
        SearchScopeInfo info;
        if (call.args.at(0).get<std::string>() == "big") info.capped = true;
        if (call.args.at(0).get<std::string>() == "old") throw APIError("unsupported", "no scopes here");
        return info;
    });
    w.harness.client->respondAlways("listFiles", [](const FakeCall& call) {
        const auto repo = [](const std::string& name) {
            return FileEntry{.name = name,
                             .path = name,
                             .isDirectory = true,
                             .notSearched = SearchSkip{.kind = {std::string(SearchSkip::Kind::kRepository)}}};
        };
        const std::string root = call.args.at(0).get<std::string>();
        if (root == "old") throw APIError("unreachable", "gone");
        // The folder skipped as standard is a counterexample: only repositories may be named in a
        // note.
        std::vector<FileEntry> top{
            FileEntry{.name = "README.md", .path = "README.md"},
            FileEntry{.name = "node_modules",
                      .path = "node_modules",
                      .isDirectory = true,
                      .notSearched = SearchSkip{.kind = {std::string(SearchSkip::Kind::kStandard)}}}};
        if (root == "projects") {
            top.push_back(repo("flask"));
            top.push_back(repo("express"));
        }
        return top;
    });
    w.type("foo");
    // The last argument names the roots that are plain folders. The root api is not among them, so
    // its top folder must not be listed.
    w.running.push_back(
        w.find().search(w.harness.calls(), {"api", "projects", "big", "old"}, w.token, {"projects", "big", "old"}));
    w.advance(FindInFiles::kDebounceMs);
    w.advance(5);
    EXPECT_EQ(w.find().notes(),
              (std::vector<RootSearchNote>{{"projects", false, {"flask", "express"}}, {"big", true, {}}}));
    // Only the plain folders' top folders are listed.
    std::vector<std::string> listed;
    for (const FakeCall& call : w.harness.client->calls("listFiles"))
        listed.push_back(call.args.at(0).get<std::string>());
    EXPECT_EQ(listed, (std::vector<std::string>{"projects", "big", "old"}));
    const auto name = [](const std::string& id) { return QString::fromStdString(id); };
    const QString notes = QStringLiteral(
        "projects holds Git repositories of their own (flask, express), which are not searched as part of the "
        "folder. Add them to the project as repositories to search them. big stopped at 100,000 files: its search "
        "covers only those.");
    EXPECT_EQ(FindPanelRows::emptyText(w.find(), name), QStringLiteral("Nothing found. ") + notes);
    // The milliseconds in front are left out of the check. The section call takes the notes up to
    // " big ", because the summary puts a dot between the two sentences where the empty text has a
    // space.
    EXPECT_TRUE(FindPanelRows::summary(w.find(), name)
                    .endsWith(QStringLiteral(" ms \u00B7 ") + notes.section(QStringLiteral(" big "), 0, 0) +
                              QStringLiteral(" \u00B7 big stopped at 100,000 files: "
                                             "its search covers only those.")))
        << FindPanelRows::summary(w.find(), name).toStdString();
}

TEST(FindInFiles, SecondRootAnsweringFirstStillListsAfterTheFirstRoot) {
    FindWindow w;
    w.answer({{"api", {{findFile("api", "a.go", 1)}}}, {"web", {{findFile("web", "b.ts", 2)}}}});
    w.harness.client->deferNext("searchText", 1);  // api waits
    w.type("foo");
    w.start();
    w.advance(FindInFiles::kDebounceMs);
    EXPECT_TRUE(w.find().searching());
    // Both requests are out although the first is held: the roots are asked together, not in turn.
    ASSERT_EQ(w.harness.client->callCount("searchText"), 2u);
    w.advance(5);
    EXPECT_TRUE(w.find().files().empty());  // web answered; the run still waits for api
    w.harness.client->release("searchText");
    w.advance(5);
    ASSERT_EQ(w.find().files().size(), 2u);
    EXPECT_EQ(w.find().files()[0].root, "api");
    EXPECT_EQ(w.find().files()[1].root, "web");
    EXPECT_EQ(w.find().lineCount(), 3);
    EXPECT_FALSE(w.find().searching());
    EXPECT_EQ(w.find().searched(), 20);
    ASSERT_TRUE(w.find().shown());
    EXPECT_EQ(w.find().shown()->text, "foo");
    EXPECT_TRUE(w.find().took());
    // The line limit is not divided between the roots: each request carries the whole of it.
    for (const TextSearchRequest& request : w.requests()) {
        EXPECT_EQ(request.limit, FindInFiles::kLineLimit);
        EXPECT_EQ(request.query, w.find().query());
    }
}

TEST(FindInFiles, TypingWithinTheWaitSendsOnlyTheLastQueryAndEveryChangeAsksAgain) {
    FindWindow w;
    w.answer({});
    // The timeline: "f" starts at 0 ms and "fo" at 100, each with its own wait. One millisecond
    // before the second wait ends, the first would have run out already, so a count of zero shows
    // that "f" was cancelled. One more millisecond sends "fo" to both roots.
    w.type("f");
    w.start();
    w.advance(100);
    w.type("fo");
    w.start();
    w.advance(FindInFiles::kDebounceMs - 1);
    EXPECT_EQ(w.harness.client->callCount("searchText"), 0u);
    w.advance(1);
    ASSERT_EQ(w.requests().size(), 2u);
    EXPECT_EQ(w.requests()[0].query.text, "fo");
    EXPECT_EQ(w.requests()[1].query.text, "fo");

    // Each switch and the mask make a new request for the changed query.
    const struct {
        const char* name;
        void (*change)(TextQuery&);
    } changes[] = {
        {"match case", [](TextQuery& q) { q.caseSensitive = true; }},
        {"whole words", [](TextQuery& q) { q.wholeWord = true; }},
        {"regex", [](TextQuery& q) { q.regex = true; }},
        {"mask", [](TextQuery& q) { q.mask = "*.go, !vendor/"; }},
    };
    for (const auto& change : changes) {
        SCOPED_TRACE(change.name);
        w.harness.client->clearCalls();
        // The changes pile up: each starts from the query the one before it left, so the last
        // request has the three switches and the mask set.
        TextQuery query = w.find().query();
        change.change(query);
        w.find().setQuery(query);
        w.start({"api"});
        w.advance(FindInFiles::kDebounceMs);
        ASSERT_EQ(w.requests().size(), 1u);
        EXPECT_EQ(w.requests()[0].query, query);
        EXPECT_EQ(w.find().shown(), query);
    }
}

TEST(FindInFiles, ClearingTheTextEmptiesAtOnceAndTheCancelledRunLeavesNothing) {
    FindWindow w;
    w.answer({{"api", {{findFile("api", "a.go", 1)}}}});
    w.type("foo");
    w.start({"api"});
    w.advance(FindInFiles::kDebounceMs);
    ASSERT_EQ(w.find().files().size(), 1u);

    // Holds the answer for "food", so that the text can be cleared while the run is waiting for
    // it.
    w.harness.client->deferNext("searchText", 1);
    w.type("food");
    w.start({"api"});
    w.advance(FindInFiles::kDebounceMs);
    EXPECT_TRUE(w.find().searching());
    EXPECT_EQ(w.find().files().size(), 1u);  // the old lines stay while the new run asks
    w.harness.client->clearCalls();
    w.type("");
    w.start({"api"});
    // Checked without moving the clock: an empty text is dealt with as the search starts, with no
    // wait and no request.
    EXPECT_TRUE(w.find().files().empty());
    EXPECT_FALSE(w.find().searching());
    EXPECT_FALSE(w.find().shown());
    EXPECT_EQ(w.harness.client->callCount("searchText"), 0u);
    // The late answer still carries a.go. Its run was cancelled by the last start, so it must not
    // bring the file back.
    w.harness.client->releaseAll();
    w.advance(5);
    EXPECT_TRUE(w.find().files().empty());
    EXPECT_FALSE(w.find().searching());
    EXPECT_FALSE(w.find().shown());
}

TEST(FindInFiles, ARunWithNoRootsOrOnlySpacesStillEnds) {
    const struct Case {
        const char* name;
        std::string text;
        std::vector<std::string> roots;
        // Without roots there is nothing to ask, yet the run has to end like one that found
        // nothing. A single space is sent as a text to look for, where the palette's file search
        // would trim it away.
        std::size_t requests;
    } cases[] = {
        {"no roots", "foo", {}, 0},
        {"a single space is a text", " ", {"api"}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FindWindow w;
        w.answer({});
        w.type(c.text);
        w.start(c.roots);
        w.advance(FindInFiles::kDebounceMs);
        EXPECT_EQ(w.harness.client->callCount("searchText"), c.requests);
        EXPECT_TRUE(w.find().files().empty());
        EXPECT_FALSE(w.find().error());
        EXPECT_FALSE(w.find().truncated());
        EXPECT_TRUE(w.find().took());
        // The shown query is set even for an empty result, which tells a finished run from one
        // that never began.
        EXPECT_EQ(w.find().shown(), w.find().query());
        EXPECT_FALSE(w.find().searching());
    }
}

TEST(FindInFiles, AnOldBoxFailsEveryRootWithTheUnsupportedSentence) {
    FindWindow w;
    const APIError old("unsupported", std::string(TextSearch::kUnsupportedMessage));
    w.answer({{"api", {{}, old}}, {"web", {{}, old}}});
    w.type("foo");
    w.start();
    w.advance(FindInFiles::kDebounceMs);
    EXPECT_TRUE(w.find().files().empty());
    // Both roots fail with the same message, and it appears once, without the name of a root.
    EXPECT_EQ(w.find().error(), QStringLiteral("This box has no find in files yet, update tolvanbox on it."));
}

TEST(FindInFiles, ASelectionSeedsTheTextOnlyWhenItIsOneShortLine) {
    const struct Case {
        const char* name;
        QString selection;
        // With regex on, special characters get a backslash, so that the seed finds the selection
        // literally: "a.b" becomes "a\.b", which does not match "axb".
        bool regex;
        // No value means that the selection gives no seed. QString counts UTF-16 units, so a
        // selection of 200 units is still accepted and one of 201 is refused whole, not shortened.
        std::optional<QString> seed;
    } cases[] = {
        {"a word", QStringLiteral("foo"), false, QStringLiteral("foo")},
        {"escaped for regex", QStringLiteral("a.b"), true, QStringLiteral("a\\.b")},
        {"every special character", QStringLiteral("(x)[y]{z}^$|?*+\\"), true,
         QStringLiteral("\\(x\\)\\[y\\]\\{z\\}\\^\\$\\|\\?\\*\\+\\\\")},
        {"not escaped without regex", QStringLiteral("a.b"), false, QStringLiteral("a.b")},
        {"across two lines", QStringLiteral("a\nb"), false, std::nullopt},
        {"a line separator", QStringLiteral("a\u2028b"), false, std::nullopt},
        {"a carriage return", QStringLiteral("a\rb"), false, std::nullopt},
        {"spaces only", QStringLiteral("  \t "), false, std::nullopt},
        {"empty", QString(), false, std::nullopt},
        {"200 units", QString(200, QLatin1Char('x')), false, QString(200, QLatin1Char('x'))},
        {"201 units", QString(201, QLatin1Char('x')), false, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FindInFiles::seedText(c.selection, c.regex), c.seed);
    }
}

}  // namespace
}  // namespace tolvan::ui::testing
