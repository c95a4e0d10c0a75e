/*
 * Exercises the lookup behind a query, from the path helpers up to the outcome a caller acts on.
 * DefinitionSource turns path tokens into files by listing folders and asks the client for
 * definitions by name; DefinitionLookup::resolve combines both and answers with one of the outcome
 * kinds. SourceWindow provides scripted folder listings and a source bound to the root web.
 * Answers must be scripted before the coroutine runs, and the cancellation test also holds one
 * back so that it can cancel midway.
 */
#include "TolvanUI/models/definitions/DefinitionSource.h"

#include <map>

#include <gtest/gtest.h>

#include "TolvanCore/files/FileEntry.h"
#include "TolvanUI/models/definitions/DefinitionLookup.h"
#include "TolvanUI/models/runtime/CancelToken.h"
#include "tests/TolvanUI/support/BoxHarness.h"

namespace tolvan::ui::testing {
namespace {

using tolvan::testing::FakeCall;

// Paths are relative to the root and have no leading slash; an entry at the top is its bare name,
// because joining with an empty folder would put a slash in front.
FileEntry definitionSourceEntry(const std::string& folder, const std::string& name, bool directory = false) {
    FileEntry entry;
    entry.name = name;
    entry.path = folder.empty() ? name : folder + "/" + name;
    entry.isDirectory = directory;
    return entry;
}

struct SourceWindow {
    // Folders of the root and what they hold; an unknown folder fails.
    void folders(std::map<std::string, std::vector<FileEntry>> tree) {
        // The tree is captured by value, since the responder is called long after folders() has
        // returned.
        harness.client->respondAlways("listFiles", [tree](const FakeCall& call) {
            const auto& dir = call.args.at(1);
            // A null folder argument stands for the top of the root, which the tree keeps under
            // the empty key.
            const std::string folder = dir.is_null() ? std::string() : dir.get<std::string>();
            const auto found = tree.find(folder);
            if (found == tree.end()) throw APIError("not_found", "No such folder.");
            return found->second;
        });
    }
    // The searchable flag is set by hand here and not derived from the path, so a test can switch
    // name lookup off directly.
    DefinitionSource source(std::optional<std::string> path, bool searchable = true) {
        return DefinitionSource{calls, "web", std::move(path), {}, {}, std::nullopt, searchable};
    }

    BoxHarness harness;
    // Declared after harness because its initializer calls it.
    ClientCalls calls = harness.calls();
};

TEST(DefinitionSourceTest, NormalizesPaths) {
    struct Case {
        const char* in;
        const char* out;
    };
    // A double dot removes the name before it, and stays when there is none left. In a/../../b the
    // first one cancels a and the second has nothing to cancel, giving ../b. A leading or trailing
    // slash, an empty part and a single dot vanish.
    const Case cases[] = {
        {"a/./b/../c", "a/c"},
        {"../x", "../x"},
        {"/etc/hosts", "etc/hosts"},
        {"a//b/", "a/b"},
        {"a/../../b", "../b"},
        {"../../x", "../../x"},
        {".", ""},
        {"web/app/../shared/u.ts", "web/shared/u.ts"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(DefinitionSource::normalizedPath(c.in), c.out);
    }
}

TEST(DefinitionSourceTest, ResolvesPathTokensBesideTheFileThenFromTheTop) {
    struct Case {
        const char* name;
        std::optional<std::string> sourcePath;
        const char* token;
        std::optional<std::string> found;
    };
    const Case cases[] = {
        {"beside the file", "web/app/main.ts", "../shared/util.ts", "web/shared/util.ts"},
        {"missing beside, token leaves the root", "web/app/main.ts", "../nothing/util.ts", std::nullopt},
        {"absolute reads from the top", "web/app/main.ts", "/README.md", "README.md"},
        {"relative found only at the top", "web/app/main.ts", "src/app/main.ts", "src/app/main.ts"},
        {"a folder is no file", "web/app/main.ts", "/web/shared", std::nullopt},
        {"no source path", std::nullopt, "README.md", "README.md"},
        {"listing failure only skips", "gone/app.ts", "README.md", "README.md"},
        {"a file the box cannot open is no target", "web/app/main.ts", "/secret.ts", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SourceWindow w;
        FileEntry secret = definitionSourceEntry("", "secret.ts");
        // The entry is listed like a normal file, so it is this mark that keeps it from being a
        // target.
        secret.notSearched = SearchSkip{SearchSkipKind{"unopenable"}, std::nullopt, std::string("permission denied")};
        // Neither web/app nor src has a listing here. The file src/app/main.ts is found all the
        // same, so a failed listing beside the source is skipped and just the folder that holds
        // the target has to be readable.
        w.folders({{"",
                    {definitionSourceEntry("", "README.md"), definitionSourceEntry("", "web", true),
                     definitionSourceEntry("", "src", true), secret}},
                   {"web", {definitionSourceEntry("web", "shared", true), definitionSourceEntry("web", "app", true)}},
                   {"web/shared", {definitionSourceEntry("web/shared", "util.ts")}},
                   {"src/app", {definitionSourceEntry("src/app", "main.ts")}}});
        const auto hit = w.harness.run(DefinitionSource::file(w.source(c.sourcePath), c.token));
        ASSERT_EQ(hit.has_value(), c.found.has_value());
        if (!hit) continue;
        EXPECT_EQ(hit->path, *c.found);
        EXPECT_EQ(hit->root, "web");
        EXPECT_EQ(hit->line, 1);
        EXPECT_EQ(hit->kind, SymbolKind::Type);
        EXPECT_EQ(hit->signature, *c.found);
    }
}

TEST(DefinitionSourceTest, PlainFilesAskNothingByName) {
    SourceWindow w;
    DefinitionQuery query;
    query.name = "parse";
    const auto answer = w.harness.run(DefinitionSource::hits(w.source("notes.txt", false), query));
    // The answer is present but empty: not asking counts as a normal result without hits, not as a
    // failure.
    ASSERT_TRUE(answer.has_value());
    EXPECT_TRUE(answer->empty());
    EXPECT_TRUE(w.harness.client->calls("definitions").empty());
    EXPECT_FALSE(DefinitionSource::searchableFor(std::string("notes.txt")));
    EXPECT_FALSE(DefinitionSource::searchableFor(std::string("Makefile")));
    // The extension is compared without regard to case. A name with no extension, such as
    // Makefile, is not searchable.
    EXPECT_TRUE(DefinitionSource::searchableFor(std::string("app/Main.PY")));
}

TEST(DefinitionSourceTest, NoticeNamesTheMissingExtension) {
    SourceWindow w;
    auto source = w.source("init.lua");
    EXPECT_FALSE(source.notice());
    // Setting this extension is what turns the notice on; the path alone, though it ends the same
    // way, gives none.
    source.missing = "lua";
    EXPECT_EQ(source.notice(), QStringLiteral("No Go to Definition for .lua files yet."));
}

SymbolHit definitionSourceHit(const std::string& name, const std::string& path) {
    SymbolHit hit;
    hit.root = "web";
    hit.path = path;
    hit.name = name;
    hit.line = 3;
    return hit;
}

TEST(DefinitionSourceTest, LookupOutcomes) {
    struct Case {
        const char* name;
        std::vector<SymbolHit> hits;
        bool fails;
        DefinitionLookup::Outcome::Kind kind;
        // For a failure the client's text is shown as a sentence, with a capital and a full stop:
        // "the index is busy" becomes "The index is busy."
        QString message;
    };
    const std::vector<Case> cases = {
        {"none", {}, false, DefinitionLookup::Outcome::Kind::Say, QStringLiteral("No definition found for parse.")},
        {"one", {definitionSourceHit("parse", "a.ts")}, false, DefinitionLookup::Outcome::Kind::Open, {}},
        {"three",
         {definitionSourceHit("parse", "a.ts"), definitionSourceHit("parse", "b.ts"),
          definitionSourceHit("parse", "c.ts")},
         false,
         DefinitionLookup::Outcome::Kind::Choose,
         {}},
        {"failure", {}, true, DefinitionLookup::Outcome::Kind::Say, QStringLiteral("The index is busy.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SourceWindow w;
        if (c.fails) w.harness.client->fail("definitions", APIError("busy", "the index is busy"));
        else w.harness.client->answer("definitions", c.hits);
        DefinitionQuery query;
        query.name = "parse";
        const auto outcome = w.harness.run(DefinitionLookup::resolve(w.source("app/main.ts"), query, CancelToken()));
        EXPECT_EQ(outcome.kind, c.kind);
        EXPECT_EQ(outcome.message, c.message);
        // The number of hits picks the kind: none is a message, one opens directly, and three ask
        // the user to choose. Hits are compared just where the outcome carries them.
        if (c.kind != DefinitionLookup::Outcome::Kind::Say) {
            EXPECT_EQ(outcome.hits, c.hits);
        }
    }
}

TEST(DefinitionSourceTest, MissingPackSaysTheNoticeUnlessAPathIsFound) {
    SourceWindow w;
    w.folders({{"", {definitionSourceEntry("", "README.md")}}});
    auto source = w.source("init.lua");
    source.missing = "lua";
    DefinitionQuery word;
    word.name = "setup";
    auto outcome = w.harness.run(DefinitionLookup::resolve(source, word, CancelToken()));
    EXPECT_EQ(outcome.kind, DefinitionLookup::Outcome::Kind::Say);
    EXPECT_EQ(outcome.message, QStringLiteral("No Go to Definition for .lua files yet."));
    // With a say callback on the source the notice is no longer returned as Say; the outcome tells
    // the caller to speak through the source.
    source.say = [](const QString&) {};
    outcome = w.harness.run(DefinitionLookup::resolve(source, word, CancelToken()));
    EXPECT_EQ(outcome.kind, DefinitionLookup::Outcome::Kind::SayThroughSource);
    DefinitionQuery path = word;
    // The query keeps its name and gains a path. A path that resolves wins over the notice, since
    // finding a file needs no support for the language.
    path.pathToken = "/README.md";
    outcome = w.harness.run(DefinitionLookup::resolve(source, path, CancelToken()));
    ASSERT_EQ(outcome.kind, DefinitionLookup::Outcome::Kind::Open);
    EXPECT_EQ(outcome.hits.front().path, "README.md");
    // Covers the three lookups above together: with the extension marked as missing, none of them
    // asks for definitions by name.
    EXPECT_TRUE(w.harness.client->calls("definitions").empty());
}

TEST(DefinitionSourceTest, CancelledLookupEndsInNothing) {
    SourceWindow w;
    // Holds the reply back, so that the lookup is still waiting when the token is cancelled.
    w.harness.client->deferNext("definitions");
    DefinitionQuery query;
    query.name = "parse";
    CancelToken token;
    bool done = false;
    // Starts as Say, a kind this test does not expect, so Nothing at the end can have come just
    // from resolve.
    DefinitionLookup::Outcome outcome{DefinitionLookup::Outcome::Kind::Say, {}, {}};
    // The lambda captures nothing and takes its inputs as parameters, because the coroutine copies
    // parameters into its frame while captures would die with the temporary lambda. The two
    // results are references to locals that outlive the task.
    auto task = [](DefinitionSource s, DefinitionQuery q, CancelToken t, DefinitionLookup::Outcome& out,
                   bool& finished) -> QCoro::Task<> {
        out = co_await DefinitionLookup::resolve(s, q, t);
        finished = true;
    }(w.source("a.ts"), query, token, outcome, done);
    w.harness.drain();
    // Cancelling this token reaches the copy held by the coroutine, so copies share their state.
    token.cancel();
    // One valid hit would lead to Open if the cancellation were ignored.
    w.harness.client->answer("definitions", std::vector<SymbolHit>{definitionSourceHit("parse", "a.ts")});
    w.harness.client->releaseAll();
    w.harness.drain();
    w.harness.tick();
    // A cancelled lookup must still finish; a coroutine left suspended would keep its caller
    // waiting.
    ASSERT_TRUE(done);
    EXPECT_EQ(outcome.kind, DefinitionLookup::Outcome::Kind::Nothing);
}

}  // namespace
}  // namespace tolvan::ui::testing
