/*
 * Checks how search hits turn into the flat rows, header texts, marked line pieces and status
 * texts of a find panel. Most tests build hits by hand with `rowsLine` and `rowsFile` and compare
 * what `FindPanelRows` returns as plain values. The summary and empty-text tests need a
 * `FindInFiles` that has state, so `RowsWindow` runs one against prepared answers and a clock
 * moved by hand. A run has a fixed order: register the answers, set the query, start the search,
 * pass the debounce time, then drain the harness.
 */
#include "TolvanUI/models/find/FindPanelRows.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include "TolvanUI/models/find/FindInFiles.h"
#include "tests/TolvanUI/support/BoxHarness.h"

namespace tolvan::ui::testing {
namespace {

using tolvan::testing::FakeCall;

// The column and the value after it stay 0, since the tests using this helper compare line
// numbers, texts and marks.
TextLineHit rowsLine(std::int64_t line, std::string text, std::vector<TextMark> marks = {}) {
    return TextLineHit{line, 0, 0, std::move(text), std::move(marks)};
}

// Line numbers go 10, 20, 30, so a number in a row's id can't be mistaken for an index, which
// counts from 0. `more` is the number of lines that were cut: they have no entry in `file.lines`.
// With `lines` = 0 the file is listed but has no line at all.
TextFileHits rowsFile(const std::string& root, const std::string& path, int lines, std::int64_t more = 0) {
    TextFileHits file{root, path, {}, more};
    for (int i = 1; i <= lines; ++i) file.lines.push_back(rowsLine(i * 10, "x"));
    return file;
}

TEST(FindPanelRows, RowsAndHitsFollowTheFilesAndTheSelectionStaysWithinTheHits) {
    const auto lists = FindPanelRows::build({rowsFile("api", "src/a.go", 2), rowsFile("api", "b.go", 1)});
    using K = FindPanelRow::Kind;
    const std::vector<FindPanelRow> rows = {
        {K::File, 0, 0, 0, "f.api.src/a.go"},    {K::Line, 0, 0, 0, "l.api.src/a.go.10"},
        {K::Line, 0, 1, 1, "l.api.src/a.go.20"}, {K::File, 1, 0, 0, "f.api.b.go"},
        {K::Line, 1, 0, 2, "l.api.b.go.10"},
    };
    EXPECT_EQ(lists.rows, rows);
    // A hit is a pair of file index and line index. File rows are no hits, so five rows give three
    // hits.
    EXPECT_EQ(lists.hits, (std::vector<FindPanelRows::Hit>{{0, 0}, {0, 1}, {1, 0}}));
    // Two files of one root don't count as several roots; it takes two different root ids, as in
    // the next check.
    EXPECT_FALSE(lists.severalRoots);
    EXPECT_TRUE(FindPanelRows::build({rowsFile("api", "a", 1), rowsFile("web", "b", 1)}).severalRoots);

    // A path with place markers of its own keeps them in every row's id, so
    // the rows of its lines stay apart.
    const auto marked = FindPanelRows::build({rowsFile("api", "docs/%1 off %2.md", 2)});
    // The rows are indexed directly below, so a wrong count has to end the test here. The first
    // row is the file's own.
    ASSERT_EQ(marked.rows.size(), 3u);
    EXPECT_EQ(marked.rows[1].id, "l.api.docs/%1 off %2.md.10");
    EXPECT_EQ(marked.rows[2].id, "l.api.docs/%1 off %2.md.20");

    // The selection stops at both ends and doesn't wrap: from 1 by 5 among 3 hits lands on 2, the
    // last index, and from 0 by -1 stays on 0. Without hits the answer is 0 even for an old
    // selection of 3, so a caller can't take the result as a valid index before checking the
    // count.
    const struct {
        std::int64_t from, by;
        std::size_t count;
        std::int64_t to;
    } moves[] = {{0, 1, 3, 1}, {2, 1, 3, 2}, {0, -1, 3, 0}, {1, 5, 3, 2}, {0, 1, 0, 0}, {3, -1, 0, 0}};
    for (const auto& m : moves) {
        SCOPED_TRACE(::testing::Message() << m.from << " by " << m.by << " of " << m.count);
        EXPECT_EQ(FindPanelRows::moved(m.from, m.by, m.count), m.to);
    }
}

TEST(FindPanelRows, AFileWhoseLinesWereCutEndsInAMoreRowThatOpensItAfterTheLastListedLine) {
    const auto lists = FindPanelRows::build(
        {rowsFile("api", "a.go", 2, 61), rowsFile("api", "b.go", 1), rowsFile("api", "c.go", 1, 1)});
    using K = FindPanelRow::Kind;
    // A More row closes its file's group and takes no hit number. After the two lines of `a.go`
    // and its More row, the line of `b.go` is therefore hit 2, not 3. `b.go` had nothing cut and
    // gets no such row.
    const std::vector<FindPanelRow> rows = {
        {K::File, 0, 0, 0, "f.api.a.go"}, {K::Line, 0, 0, 0, "l.api.a.go.10"}, {K::Line, 0, 1, 1, "l.api.a.go.20"},
        {K::More, 0, 0, 0, "m.api.a.go"}, {K::File, 1, 0, 0, "f.api.b.go"},    {K::Line, 1, 0, 2, "l.api.b.go.10"},
        {K::File, 2, 0, 0, "f.api.c.go"}, {K::Line, 2, 0, 3, "l.api.c.go.10"}, {K::More, 2, 0, 0, "m.api.c.go"},
    };
    EXPECT_EQ(lists.rows, rows);
    // Maps a hit's index to its row, skipping File and More rows: hit 2 sits in row 5, behind the
    // More row of `a.go` and the header of `b.go`.
    EXPECT_EQ(lists.hitRows, (std::vector<std::size_t>{1, 2, 5, 7}));
    // The two lists must agree both ways: the row found through `hitRows` carries the index of the
    // hit it was found for. A row kind inserted into `rows` without shifting `hitRows` would break
    // this.
    for (std::size_t hit = 0; hit < lists.hits.size(); ++hit) {
        const FindPanelRow& row = lists.rows[lists.hitRows[hit]];
        EXPECT_EQ(row.kind, K::Line);
        EXPECT_EQ(row.index, static_cast<std::int64_t>(hit));
    }

    const TextFileHits cut = rowsFile("api", "a.go", 2, 61);
    EXPECT_EQ(FindPanelRows::moreText(cut), QStringLiteral("61 more lines not listed. Open the file and find them"));
    EXPECT_EQ(FindPanelRows::moreText(rowsFile("api", "c.go", 1, 1)),
              QStringLiteral("1 more line not listed. Open the file and find them"));
    // The last listed line is 20, so the file opens at 21, the first place where a cut line can
    // be. The name is empty because no match is known there.
    const SymbolHit at = FindPanelRows::moreHit(cut);
    EXPECT_EQ(at.root, "api");
    EXPECT_EQ(at.path, "a.go");
    EXPECT_EQ(at.line, 21);
    EXPECT_EQ(at.column, 0);
    EXPECT_EQ(at.name, "");

    TextQuery query;
    query.text = "Order.total";
    EXPECT_EQ(FindPanelRows::findBarText(query), QStringLiteral("Order.total"));
    // A regular expression gives no text for the find bar, while a plain query passes its text on
    // unchanged.
    query.regex = true;
    EXPECT_EQ(FindPanelRows::findBarText(query), std::nullopt);
}

TEST(FindPanelRows, FileHeaderTexts) {
    // The path is split at its last slash. Without a slash there is no folder, which is `nullopt`
    // and not an empty string; `a/` has the folder `a` and an empty name. The count is listed
    // lines plus cut lines, and the `+` part goes away when nothing was cut.
    const struct {
        std::string path;
        QString name;
        std::optional<QString> folder;
        int lines;
        std::int64_t more;
        QString count;
    } cases[] = {
        {"src/app/main.ts", "main.ts", QStringLiteral("src/app"), 20, 7, "20+7"},
        {"README.md", "README.md", std::nullopt, 20, 0, "20"},
        {"a/", "", QStringLiteral("a"), 1, 1, "1+1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(FindPanelRows::fileName(c.path), c.name);
        EXPECT_EQ(FindPanelRows::folder(c.path), c.folder);
        EXPECT_EQ(FindPanelRows::countText(rowsFile("r", c.path, c.lines, c.more)), c.count);
    }
}

TEST(FindPanelRows, MarkedPiecesSkipMarksOutsideTheTextOrBehindTheCursor) {
    using P = FindLinePiece;
    // A mark is a start and a length in UTF-16 units, not bytes. In the last case the text before
    // the emoji takes 6 bytes but 4 units, and the emoji takes 2 units, so the mark is {4, 2}. A
    // mark running past the end is dropped whole, not shortened: {4, 5} ends at 9 in a text of 5.
    // {2, 2} is skipped because {1, 3} has already moved the cursor to 4. Marks at either end
    // leave no empty piece beside them.
    const struct {
        const char* name;
        std::string text;
        std::vector<TextMark> marks;
        std::vector<P> pieces;
    } cases[] = {
        {"two marks", "foo = foo()", {{0, 3}, {6, 3}}, {{"foo", true}, {" = ", false}, {"foo", true}, {"()", false}}},
        {"past the end is not coloured", "let a", {{4, 5}}, {{"let a", false}}},
        {"overlapping second mark is skipped",
         "abcdef",
         {{1, 3}, {2, 2}},
         {{"a", false}, {"bcd", true}, {"ef", false}}},
        {"mark at the end", "xy", {{1, 1}}, {{"x", false}, {"y", true}}},
        {"UTF-16 units",
         "\xc3\xa9t\xc3\xa9 \xf0\x9f\x98\x80x",
         {{4, 2}},
         {{"\u00e9t\u00e9 ", false}, {"\U0001F600", true}, {"x", false}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FindPanelRows::pieces(rowsLine(1, c.text, c.marks)), c.pieces);
    }
}

TEST(FindPanelRows, OpeningTakesTheFirstMatchAsTheNameAndCopyPathNamesTheLine) {
    TextFileHits file{"api", "lib/util.go", {}, 0};
    // The mark {5, 4} cuts `util` out of the line, and that becomes the hit's name. Root and path
    // come from the file, the rest from the line.
    const TextLineHit line{7, 5, 4, "func util() {", {TextMark{5, 4}}};
    const SymbolHit hit = FindPanelRows::symbolHit(file, line);
    EXPECT_EQ(hit.root, "api");
    EXPECT_EQ(hit.path, "lib/util.go");
    EXPECT_EQ(hit.name, "util");
    EXPECT_EQ(hit.line, 7);
    EXPECT_EQ(hit.column, 5);
    EXPECT_EQ(hit.signature, "func util() {");
    // The mark ends at 11 in a text of 4 units, so the name stays empty instead of holding a part
    // of the text.
    EXPECT_EQ(FindPanelRows::symbolHit(file, TextLineHit{7, 5, 4, "func", {TextMark{2, 9}}}).name, "");
    EXPECT_EQ(FindPanelRows::copyPathText(file, line), QStringLiteral("lib/util.go:7"));
}

struct RowsWindow {
    // One run with `text` over roots that answer `answers` (a failure where
    // an answer has no value).
    void run(const std::string& text, std::vector<std::optional<TextSearchResult>> answers) {
        // The first root is `api` and a later one `web`, matching the two indexes the responder
        // below picks from. A run therefore takes one or two answers.
        std::vector<std::string> roots;
        for (std::size_t i = 0; i < answers.size(); ++i) roots.push_back(i == 0 ? "api" : "web");
        // `answers` is captured by copy because the responder stays registered with the client
        // after `run` has returned.
        harness.client->respondAlways("searchText", [answers](const FakeCall& call) {
            const auto& answer = answers[call.args.at(0).get<std::string>() == "api" ? 0 : 1];
            if (!answer) throw APIError("unreachable", "cannot reach the box");
            return *answer;
        });
        // Starts from the query already set, so options such as `wholeWord` survive a run that
        // passes just the text.
        TextQuery query = find.query();
        query.text = text;
        find.setQuery(query);
        auto task = find.search(harness.calls(), roots);
        // The search waits for the debounce time on the harness's clock, so it must be started
        // before the clock moves and drained afterwards.
        harness.clock.advance(std::chrono::milliseconds(FindInFiles::kDebounceMs));
        harness.drain();
    }
    QString summary() {
        // took depends on the machine; the rest is checked.
        QString text = FindPanelRows::summary(find, [](const std::string& id) {
            return id == "web" ? QStringLiteral("Web app") : QString::fromStdString(id);
        });
        return text.replace(QRegularExpression(QStringLiteral(" \u00B7 \\d+ ms")), QStringLiteral(" \u00B7 N ms"));
    }
    // Must stay above `find`: members are initialized in the order of their declaration, and
    // `find` is built from this harness's clock.
    BoxHarness harness;
    FindInFiles find{harness.clock};
};

TextSearchResult rowsResult(std::vector<TextFileHits> files, std::int64_t searched, bool truncated = false) {
    TextSearchResult r;
    r.files = std::move(files);
    r.searched = searched;
    r.truncated = truncated;
    return r;
}

TEST(FindPanelRows, SummaryCountsLinesAndFilesAndNamesARootThatFailed) {
    // Numbers are added up over files and roots. With lines cut, 2 + 1 are listed and 5 + 1 are
    // not, hence "3 of 9". A file without lines still counts as a file, as in "two files". A
    // failed root is named through the lookup, as `Web app` and not `web`, and its message gains a
    // capital and a full stop. When no root answered, the summary is empty.
    const struct Case {
        const char* name;
        std::vector<std::optional<TextSearchResult>> answers;
        QString summary;
    } cases[] = {
        {"singular", {rowsResult({rowsFile("api", "a", 1)}, 37)}, "1 line in 1 file \u00B7 37 files read \u00B7 N ms"},
        {"two lines", {rowsResult({rowsFile("api", "a", 2)}, 3)}, "2 lines in 1 file \u00B7 3 files read \u00B7 N ms"},
        {"lines cut in two files",
         {rowsResult({rowsFile("api", "a", 2, 5), rowsFile("api", "b", 1, 1)}, 3)},
         "3 of 9 lines in 2 files \u00B7 3 files read \u00B7 N ms"},
        {"two files",
         {rowsResult({rowsFile("api", "a", 1)}, 1), rowsResult({rowsFile("web", "b", 0)}, 1)},
         "1 line in 2 files \u00B7 2 files read \u00B7 N ms"},
        {"nothing found", {rowsResult({}, 812)}, "0 lines in 0 files \u00B7 812 files read \u00B7 N ms"},
        {"truncated",
         {rowsResult({rowsFile("api", "a", 3)}, 9, true)},
         "The first 3 lines in 1 file, narrow it with a mask \u00B7 9 files read \u00B7 N ms"},
        {"a failed root beside found lines is named",
         {rowsResult({rowsFile("api", "a", 1)}, 4), std::nullopt},
         "1 line in 1 file \u00B7 4 files read \u00B7 N ms \u00B7 Web app failed: Cannot reach the box."},
        {"every root failed: no summary", {std::nullopt, std::nullopt}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new window for each case keeps results and responders of one case out of the next.
        RowsWindow w;
        w.run("foo", c.answers);
        EXPECT_EQ(w.summary(), c.summary);
    }
}

TEST(FindPanelRows, EmptyTextFollowsTheRunsState) {
    RowsWindow w;
    FindInFiles& find = w.find;
    EXPECT_EQ(FindPanelRows::emptyText(find),
              "Type what to find. It searches every file of the project, in the active worktree of each repo.");
    // Nothing has run yet, so the summary is empty and has no root to name; the empty lookup
    // relies on that.
    EXPECT_EQ(FindPanelRows::summary(find, {}), "");
    TextQuery query;
    query.text = "foo";
    find.setQuery(query);
    EXPECT_EQ(FindPanelRows::emptyText(find), "Searching\u2026");  // waiting to start
    w.run("foo", {rowsResult({}, 1)});
    EXPECT_EQ(FindPanelRows::emptyText(find), "Nothing found.");
    query.wholeWord = true;
    find.setQuery(query);
    EXPECT_EQ(FindPanelRows::emptyText(find), "Searching\u2026");  // results of an older query
    // `run` keeps `wholeWord` from the query set above. With the one root failed there is no
    // summary, so the error takes the place of the empty text.
    w.run("foo", {std::nullopt});
    EXPECT_EQ(FindPanelRows::emptyText(find), "Cannot reach the box.");
}

}  // namespace
}  // namespace tolvan::ui::testing
