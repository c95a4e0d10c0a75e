#include "TolvanCore/text/SyntaxLanguage.h"

#include <gtest/gtest.h>

#include "TolvanCore/highlight/SyntaxRules.h"

namespace tolvan {
namespace {

TEST(SyntaxLanguage, PicksLanguageFromFileName) {
    const struct {
        const char* name;
        SyntaxLanguage language;
    } cases[] = {
        {"View.blade.php", SyntaxLanguage::Html},
        {"page.html.twig", SyntaxLanguage::Html},
        {"index.php", SyntaxLanguage::Php},
        {"MAIN.C", SyntaxLanguage::C},
        {"src/App.TSX", SyntaxLanguage::Script},
        {"Gemfile", SyntaxLanguage::Ruby},
        {"GEMFILE", SyntaxLanguage::Ruby},
        {"app/Rakefile", SyntaxLanguage::Ruby},
        {"Dockerfile", SyntaxLanguage::Shell},
        {"prod.dockerfile", SyntaxLanguage::Shell},
        {".env", SyntaxLanguage::Shell},
        {"config/.env", SyntaxLanguage::Shell},
        {".env.local", SyntaxLanguage::Shell},
        {"environment.txt", SyntaxLanguage::Plain},
        {"foo.h", SyntaxLanguage::C},
        {"foo.hpp", SyntaxLanguage::Cpp},
        {"foo.h++", SyntaxLanguage::Cpp},
        {"composer.lock", SyntaxLanguage::Json},
        {"tsconfig.jsonc", SyntaxLanguage::Json},
        {"phpstan.neon", SyntaxLanguage::Yaml},
        {"messages.xlf", SyntaxLanguage::Html},
        {"icon.svg", SyntaxLanguage::Html},
        {"Makefile", SyntaxLanguage::Plain},
        {"LICENSE", SyntaxLanguage::Plain},
        {"a.svelte", SyntaxLanguage::Vue},
        {"query.SQL", SyntaxLanguage::Sql},
        {"dir.rb/README", SyntaxLanguage::Plain},
        {"", SyntaxLanguage::Plain},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(syntaxLanguageForFileName(std::string_view(c.name)), c.language);
    }
}

TEST(SyntaxLanguage, RawValuesRoundTripInOrder) {
    EXPECT_EQ(kAllSyntaxLanguages.front(), SyntaxLanguage::Sql);
    EXPECT_EQ(kAllSyntaxLanguages.back(), SyntaxLanguage::Plain);
    for (SyntaxLanguage l : kAllSyntaxLanguages) EXPECT_EQ(syntaxLanguageFromName(syntaxLanguageName(l)), l);
    EXPECT_EQ(syntaxLanguageName(SyntaxLanguage::Csharp), "csharp");
    EXPECT_FALSE(syntaxLanguageFromName("Sql").has_value());
    EXPECT_FALSE(syntaxLanguageFromName("javascript").has_value());
}

TEST(SyntaxRules, KeywordSetsFollowTheirLists) {
    const auto& php = SyntaxRules::forLanguage(SyntaxLanguage::Php);
    EXPECT_TRUE(php.caseInsensitive);
    EXPECT_TRUE(php.keywords->contains(u"if"));
    EXPECT_TRUE(php.keywords->contains(u"never"));
    EXPECT_EQ(php.keywords->size(), 74u);

    const auto& python = SyntaxRules::forLanguage(SyntaxLanguage::Python);
    EXPECT_TRUE(python.keywords->contains(u"True"));
    EXPECT_FALSE(python.keywords->contains(u"true"));

    const auto& sqlite = SyntaxRules::sql(SQLDialect::Family::Sqlite);
    EXPECT_TRUE(sqlite.keywords->contains(u"without"));
    EXPECT_TRUE(sqlite.keywords->contains(u"rowid"));
    EXPECT_EQ(SyntaxRules::sql(SQLDialect::Family::Postgres).keywords->size(), 85u);
    const auto& mysql = SyntaxRules::sql(SQLDialect::Family::Mysql);
    EXPECT_EQ(mysql.keywords->size(), 85u + 6u);  // limit is in both lists
    EXPECT_EQ(&mysql, &SyntaxRules::sql(SQLDialect::Family::Mariadb));
    EXPECT_EQ(mysql.lineComments, (std::vector<std::u16string>{u"--", u"#"}));

    EXPECT_EQ(SyntaxRules::forLanguage(SyntaxLanguage::Cpp).keywords->size(), 41u + 49u);
    EXPECT_EQ(SyntaxRules::forLanguage(SyntaxLanguage::Cpp).types->size(), 30u);
    EXPECT_EQ(SyntaxRules::forLanguage(SyntaxLanguage::C).keywords.get(),
              SyntaxRules::forLanguage(SyntaxLanguage::C).keywords.get());

    const auto& csharp = SyntaxRules::forLanguage(SyntaxLanguage::Csharp);
    ASSERT_EQ(csharp.stringForms.size(), 3u);
    EXPECT_FALSE(csharp.stringForms[0].prefixed);
    EXPECT_TRUE(csharp.stringForms[1].prefixed);
    EXPECT_EQ(csharp.stringForms[1].first, u'@');
    EXPECT_TRUE(csharp.stringForms[2].string.doubled);
}

}  // namespace
}  // namespace tolvan
