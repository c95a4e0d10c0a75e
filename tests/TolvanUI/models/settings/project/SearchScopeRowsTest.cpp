/*
 * Checks the rows, edits and sentences that describe which folders a search leaves out. A report
 * holding a scope and a list of skipped folders goes in, and display rows come out, each carrying
 * a function that edits a scope. Other tests apply such edit functions directly to a scope and
 * compare the result, or compare the figures and footer texts made from a report.
 */
#include "TolvanUI/models/settings/project/SearchScopeRows.h"

#include <gtest/gtest.h>

#include <QLocale>

namespace tolvan::ui {
namespace {

// Builds one entry of the report. Pattern and label stay absent unless given, as for the
// gitignored and inside entries below.
SearchScopeInfo::SkippedFolder skipped(std::string path, std::string_view kind,
                                       std::optional<std::string> pattern = std::nullopt,
                                       std::optional<std::string> label = std::nullopt) {
    return {std::move(path), SearchSkip{SearchSkipKind{std::string(kind)}, std::move(pattern), std::move(label)}};
}

TEST(SearchScopeRows, RowsComeInFourRunsWithTheirCountsAndChanges) {
    SearchScopeInfo info;
    info.scope = SearchScope::make(false, {"build", "/gen"}, {"vendor"});
    // The entries are deliberately out of display order. The three node_modules folders share one
    // pattern and must merge into one row counting 3, and the inside entry "x/y" must produce no
    // row at all.
    info.skipped = {
        skipped("web/node_modules", SearchSkipKind::kStandard, "node_modules", "npm"),
        skipped("build", SearchSkipKind::kExcluded, "build"),
        skipped("api/node_modules", SearchSkipKind::kStandard, "node_modules", "npm"),
        skipped(".git", SearchSkipKind::kStandard, ".git", "Git"),
        skipped("node_modules", SearchSkipKind::kStandard, "node_modules", "npm"),
        skipped("dist", SearchSkipKind::kGitignored),
        skipped("x/y", SearchSkipKind::kInside),
    };
    const auto rows = SearchScopeRows::rows(info);
    // Excluded patterns come first in scope order, then the standard ones, the gitignored ones and
    // the included ones. "/gen" matches no skipped folder and still gets a row with 0 folders,
    // since otherwise it could not be removed from the list. The gitignored "dist" is shown as
    // "/dist", tied to the top.
    const struct Expected {
        const char* pattern;
        const char* detail;
        const char* verb;
    } expected[] = {
        // clang-format off
        {"build", "Excluded \u00b7 1 folder", "Remove"},  {"/gen", "Excluded \u00b7 0 folders", "Remove"},
        {".git", "Git \u00b7 1 folder", "Include"},      {"node_modules", "npm \u00b7 3 folders", "Include"},
        {"/dist", "Gitignored", "Include"},               {"vendor", "Searched anyway", "Remove"},
        // clang-format on
    };
    // Stops the test on a different count, because the loop indexes expected by the row number.
    ASSERT_EQ(rows.size(), std::size(expected));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(expected[i].pattern);
        EXPECT_EQ(rows[i].pattern, QString::fromUtf8(expected[i].pattern));
        EXPECT_EQ(rows[i].detail, QString::fromUtf8(expected[i].detail));
        EXPECT_EQ(rows[i].verb, QString::fromUtf8(expected[i].verb));
    }

    // Remove takes the pattern out of its own list: row 0 drops "build" from the excluded, row 5
    // drops "vendor" from the included. Include appends to the included list, so row 3 gives
    // "vendor", "node_modules".
    const struct Change {
        std::size_t row;
        SearchScope after;
    } changes[] = {
        {0, SearchScope::make(false, {"/gen"}, {"vendor"})},
        {3, SearchScope::make(false, {"build", "/gen"}, {"vendor", "node_modules"})},
        {4, SearchScope::make(false, {"build", "/gen"}, {"vendor", "/dist"})},
        {5, SearchScope::make(false, {"build", "/gen"}, {})},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.row);
        // A fresh copy for each row keeps one change from showing up in the next comparison.
        SearchScope scope = info.scope;
        rows[c.row].change(scope);
        EXPECT_EQ(scope, c.after);
    }
}

TEST(SearchScopeRows, ExcludingNormalisesMovesFromIncludedAndGitignoredGoesAbsent) {
    // Outer spaces, a leading "./" and a trailing slash are dropped, but a leading slash stays
    // because it ties the path to the top. "/" has nothing left after that and changes nothing.
    // "vendor" leaves the included list as it enters the excluded one, so a pattern is not in
    // both.
    const struct Case {
        const char* typed;
        SearchScope after;
    } cases[] = {
        {"  build/ ", SearchScope::make(false, {"build"}, {"vendor"})},
        {"./node_modules", SearchScope::make(false, {"node_modules"}, {"vendor"})},
        {"/src/gen/", SearchScope::make(false, {"/src/gen"}, {"vendor"})},
        {"vendor", SearchScope::make(false, {"vendor"}, {})},
        {"/", SearchScope::make(false, {}, {"vendor"})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        SearchScope scope = SearchScope::make(false, {}, {"vendor"});
        SearchScopeRows::exclude(c.typed)(scope);
        EXPECT_EQ(scope, c.after);
    }
    // Off is stored as an absent value rather than false.
    SearchScope scope = SearchScope::make(true, {}, {});
    SearchScopeRows::setGitignored(false)(scope);
    EXPECT_EQ(scope.gitignored, std::nullopt);
}

TEST(SearchScopeRows, TheFiguresLineNeedsAFileCount) {
    // Without a file count there is no line, even when bytes and time are known. Sizes count 1024
    // bytes to a KB, so 1536 becomes 1.5 KB while 512 stays in bytes. Times switch to seconds at
    // 1000 ms with one decimal, so 1240 ms reads 1.2 s.
    const struct Case {
        const char* name;
        std::optional<std::int64_t> files, bytes, ms;
        std::optional<QString> line;
    } cases[] = {
        {"no files", std::nullopt, 2048, 400, std::nullopt},
        {"all", 12345, 1536, 412,
         QLocale().toString(12345) + QStringLiteral(" files \u00b7 1.5 KB \u00b7 walked in 412 ms")},
        {"999 ms", 3, std::nullopt, 999, QStringLiteral("3 files \u00b7 walked in 999 ms")},
        {"1000 ms", 3, std::nullopt, 1000, QStringLiteral("3 files \u00b7 walked in 1.0 s")},
        {"1240 ms", 3, std::nullopt, 1240, QStringLiteral("3 files \u00b7 walked in 1.2 s")},
        {"bytes", 1, 512, std::nullopt, QStringLiteral("1 files \u00b7 512 bytes")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SearchScopeInfo info;
        info.files = c.files;
        info.pathBytes = c.bytes;
        info.walkMilliseconds = c.ms;
        EXPECT_EQ(SearchScopeRows::figures(info), c.line);
    }
    // Digits grouped the locale's way; the limit is the walk's own, not the report's.
    EXPECT_EQ(SearchScopeRows::cappedLine(), QStringLiteral("Stopped at ") + QLocale().toString(100000) +
                                                 QStringLiteral(" files: the rest are not searched."));
}

TEST(SearchScopeRows, ATruncatedReportSaysHowManyFoldersAreListed) {
    SearchScopeInfo info;
    info.truncated = true;
    EXPECT_TRUE(SearchScopeRows::footer(info).startsWith(QStringLiteral("Only the first 2000 folders left out")));
    info.truncated = false;
    const QString plain = SearchScopeRows::footer(info);
    EXPECT_TRUE(
        plain.endsWith(QStringLiteral(", Find in Files and Go to Definition skip these. A name is any folder "
                                      "so named, /path starts at the top.")));
    // With no report at all the footer is the same as for a complete one.
    EXPECT_EQ(SearchScopeRows::footer(std::nullopt), plain);
}

}  // namespace
}  // namespace tolvan::ui
