/*
 * Checks the table of language rows against the SyntaxRules built from it. A row may borrow its
 * rules or its words from another language by name, and the tests walk every language to see that
 * such names resolve and that titles are present and distinct.
 */
#include "TolvanCore/highlight/HighlightRow.h"

#include <set>

#include <gtest/gtest.h>

#include "TolvanCore/highlight/SyntaxRules.h"

namespace tolvan {
namespace {

// A row that borrows another language's rules or words names it by its raw
// value; a misspelt name would quietly give the row plain text's.
TEST(HighlightRow, BorrowedRulesAndWordsNameARealLanguage) {
    for (SyntaxLanguage language : kAllSyntaxLanguages) {
        SCOPED_TRACE(std::string(syntaxLanguageName(language)));
        const HighlightRow& row = HighlightRow::of(language);
        for (std::string_view named : {row.rulesOf, row.wordsOf}) {
            // An empty name means that nothing is borrowed.
            if (named.empty()) continue;
            const std::optional<SyntaxLanguage> other = syntaxLanguageFromName(named);
            ASSERT_TRUE(other.has_value()) << named;
            EXPECT_NE(*other, language);
            // A lender may not borrow rules itself, so one lookup always reaches the real ones and
            // no cycle can form.
            EXPECT_TRUE(HighlightRow::of(*other).rulesOf.empty());
        }
    }
    const SyntaxRules& vue = SyntaxRules::forLanguage(SyntaxLanguage::Vue);
    EXPECT_TRUE(vue.backtickStrings);
    EXPECT_TRUE(vue.keywords->contains(u"satisfies"));
    // C++ has to hold C's words, such as _Static_assert and size_t, beside its own, while the last
    // check makes sure that co_await does not leak back into C.
    const SyntaxRules& cpp = SyntaxRules::forLanguage(SyntaxLanguage::Cpp);
    EXPECT_TRUE(cpp.keywords->contains(u"_Static_assert"));
    EXPECT_TRUE(cpp.keywords->contains(u"co_await"));
    EXPECT_TRUE(cpp.types->contains(u"size_t"));
    EXPECT_TRUE(cpp.types->contains(u"char8_t"));
    EXPECT_FALSE(SyntaxRules::forLanguage(SyntaxLanguage::C).keywords->contains(u"co_await"));
}

TEST(HighlightRow, EveryLanguageHasItsOwnTitle) {
    std::set<std::string_view> titles;
    for (SyntaxLanguage language : kAllSyntaxLanguages) {
        SCOPED_TRACE(std::string(syntaxLanguageName(language)));
        EXPECT_FALSE(syntaxLanguageTitle(language).empty());
        // insert() reports false in second when the title is already in the set, so a shared title
        // fails on the later language.
        EXPECT_TRUE(titles.insert(syntaxLanguageTitle(language)).second);
    }
    EXPECT_EQ(syntaxLanguageTitle(SyntaxLanguage::Script), "JS / TS");
    EXPECT_EQ(syntaxLanguageTitle(SyntaxLanguage::Csharp), "C#");
    EXPECT_EQ(syntaxLanguageTitle(SyntaxLanguage::Plain), "Text");
}

}  // namespace
}  // namespace tolvan
