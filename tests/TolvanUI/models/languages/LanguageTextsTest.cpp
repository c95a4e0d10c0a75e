/*
 * Pins the exact wording shown for language packs: the index summary, the detail and action of a
 * pack's row, and the prompt that offers a download. The summary tests pass plain values, while
 * the row and prompt tests set up roots, statuses and packs in a fixture that the text functions
 * read. Expected strings are compared whole, so separators, number grouping and size units are all
 * part of what is checked.
 */
#include "TolvanUI/models/languages/LanguageTexts.h"

#include <gtest/gtest.h>

#include <QLocale>

#include "TolvanUI/models/runtime/keys/KeyText.h"
#include "tests/TolvanUI/support/LanguageFixture.h"

namespace tolvan::ui::testing {
namespace {

TEST(LanguageTextsSummary, CountsAndTheFourLargestUnreadTypes) {
    SymbolStatus s;
    s.indexed = 1234;
    s.symbols = 56789;
    EXPECT_EQ(LanguageTexts::countsLine(s), QStringLiteral("1,234 files \u00B7 56,789 symbols"));
    struct Case {
        std::map<std::string, std::int64_t> missing;
        std::optional<QString> line;
    };
    // Types are ordered by count, with ties by name, so "md" precedes "txt" at 40 each. Only four
    // are listed, which drops "sql". An empty map gives no line at all rather than an empty one.
    const Case cases[] = {
        {{}, std::nullopt},
        {{{"md", 40}, {"txt", 40}, {"csv", 3}, {"log", 2}, {"sql", 1}},
         QStringLiteral("Not read: 40 .md, 40 .txt, 3 .csv, 2 .log")},
        {{{"zz", 1}, {"aa", 1200}}, QStringLiteral("Not read: 1,200 .aa, 1 .zz")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line.value_or(QStringLiteral("none")).toStdString());
        EXPECT_EQ(LanguageTexts::notReadLine(c.missing), c.line);
    }
}

TEST(LanguageTextsRow, ExtensionsNeedsAndTheRightPart) {
    LanguageFixture f;
    f.rootList = {LanguageFixture::root("api"), LanguageFixture::root("web")};
    SymbolStatus needsTs;
    needsTs.suggested = {"ts"};
    f.statuses = {{"api", needsTs}, {"web", needsTs}};
    LanguagePackInfo ts = LanguageFixture::pack("ts", "TypeScript", false);
    // Only the first five extensions are shown, so "jsx" is left out, and ".tsx" keeps its single
    // dot. The roots that need the pack are named only until it is installed.
    ts.extensions = {"ts", ".tsx", "mts", "cts", "js", "jsx"};
    EXPECT_EQ(LanguageTexts::rowDetail(f, ts), QStringLiteral(".ts .tsx .mts .cts .js \u00B7 Needed by api, web"));
    ts.installed = true;
    EXPECT_EQ(LanguageTexts::rowDetail(f, ts), QStringLiteral(".ts .tsx .mts .cts .js"));

    using A = LanguageTexts::RowAction;
    struct Case {
        const char* name;
        bool installed;
        std::int64_t size;
        bool hovering;
        bool installing;
        LanguageTexts::RowState state;
    };
    // The text for zero bytes is taken from Qt's own formatter with one decimal and SI units, so
    // the expectation follows the locale.
    const QString zero = QLocale().formattedDataSize(0, 1, QLocale::DataSizeSIFormat);
    // An installed pack of size 0 counts as built in and offers no removal even when hovered.
    // Hovering turns the size into "Remove" only for an installed pack with a size, and a running
    // install takes precedence over hovering.
    const Case cases[] = {
        {"built in", true, 0, false, false, {A::Size, QStringLiteral("Built in")}},
        {"built in, hovered", true, 0, true, false, {A::Size, QStringLiteral("Built in")}},
        {"installed", true, 2'100'000, false, false, {A::Size, QStringLiteral("2.1 MB")}},
        {"installed, hovered", true, 2'100'000, true, false, {A::Remove, QStringLiteral("Remove")}},
        {"not installed", false, 2'100'000, false, false, {A::Install, QStringLiteral("Install \u00B7 2.1 MB")}},
        {"not installed, no size", false, 0, false, false, {A::Install, QStringLiteral("Install \u00B7 ") + zero}},
        {"installing", false, 2'100'000, true, true, {A::Installing, QStringLiteral("Installing")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        f.installingIds.clear();
        if (c.installing) f.installingIds.insert("ts");
        LanguagePackInfo p = LanguageFixture::pack("ts", "TypeScript", c.installed, c.size);
        EXPECT_EQ(LanguageTexts::rowState(f, p, c.hovering), c.state);
    }
}

TEST(LanguageTextsPrompt, NamesSizesAndTheKeymapsPaletteKey) {
    LanguageFixture f;
    f.packList = {LanguageFixture::pack("go", "Go", false, 1'000'000)};
    // The shortcut comes from the same key lookup as the rest of the UI, so the expected sentence
    // follows the active keymap instead of fixing one key.
    const QString serve = QStringLiteral("Go to Definition and %1 symbols").arg(KeyText::command("go.search"));
    EXPECT_EQ(LanguageTexts::promptHeadline(f, LanguageFixture::root("api"), {"go"}), QStringLiteral("api uses Go"));
    EXPECT_EQ(LanguageTexts::promptNote(f, {"go"}), serve + QStringLiteral(" need language support (1.0 MB)."));
    // Ids the list does not know are shown as they are, and carry no size.
    EXPECT_EQ(LanguageTexts::promptHeadline(f, LanguageFixture::root("api"), {"zig"}), QStringLiteral("api uses zig"));
    EXPECT_EQ(LanguageTexts::promptNote(f, {"zig"}), serve + QStringLiteral(" need language support."));
    EXPECT_EQ(LanguageTexts::linkToolTip(f, {"go"}),
              QStringLiteral("Download language support for ") + serve + QStringLiteral(", 1.0 MB."));
    EXPECT_FALSE(serve.contains(QChar(0x2318)));
}

}  // namespace
}  // namespace tolvan::ui::testing
