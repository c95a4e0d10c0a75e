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

// The rows' name rules hold for their own lists of extensions, which are not
// the rows' extensions: each list in full, and its near misses.
TEST(SyntaxLanguage, NameRulesFollowTheirExtensionLists) {
    const NameRules none;
    const NameRules noDot{.noDotMembers = true, .ignoresCase = true};
    const NameRules folded{.ignoresCase = true};
    const NameRules letter{.dollarIsLetter = true};
    const NameRules dollar{.dollarNames = true};
    const NameRules bang{.bangOrQuestionEnds = true};
    const struct {
        const char* extension;
        NameRules rules;
    } cases[] = {
        {"php", noDot},   {"phtml", folded}, {"ts", letter},   {"tsx", letter},  {"mts", letter},       {"cts", letter},
        {"js", letter},   {"jsx", letter},   {"mjs", letter},  {"cjs", letter},  {"", dollar},          {"sh", dollar},
        {"bash", dollar}, {"zsh", dollar},   {"ksh", dollar},  {"bats", dollar}, {"zsh-theme", dollar}, {"ex", bang},
        {"exs", bang},    {"env", none},     {"svelte", none}, {"vue", none},    {"heex", none},        {"PHP", none},
        {"py", none},     {"twig", none},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.extension);
        EXPECT_EQ(nameRulesForExtension(c.extension), c.rules);
    }
}

TEST(SyntaxLanguage, CodeFenceNamesAndSourceCodeExtensionsKeepTheirLists) {
    const struct {
        const char* name;
        const char* extension;
    } fences[] = {
        {"javascript", "js"}, {"typescript", "ts"}, {"shell", "sh"},  {"console", "sh"},
        {"python", "py"},     {"yml", "yaml"},      {"kotlin", "kt"}, {"c++", "cpp"},
        {"c#", "cs"},         {"csharp", "cs"},     {"cs", "cs"},     {"golang", "go"},
        {"rust", "rs"},       {"ruby", "rb"},       {"elixir", "ex"}, {"objc", "h"},
    };
    for (const auto& c : fences) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(codeFenceExtension(c.name), std::optional<std::string_view>(c.extension));
    }
    for (const char* name : {"js", "php", "go", "Python", "bash", "sql", ""}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(codeFenceExtension(name).has_value());
    }

    for (const char* extension : {"php", "phtml", "swift", "js",   "mjs",  "cjs",  "jsx",  "ts",   "tsx",  "vue", "py",
                                  "rb",  "go",    "rs",    "java", "kt",   "c",    "h",    "cpp",  "hpp",  "cs",  "m",
                                  "sh",  "zsh",   "bash",  "css",  "scss", "less", "html", "twig", "latte"}) {
        SCOPED_TRACE(extension);
        EXPECT_TRUE(showsAsSourceCode(extension));
    }
    for (const char* extension :
         {"mts", "cts", "svelte", "pyi", "htm", "xml", "ksh", "sass", "kts", "cc", "ex", "", "sql", "json", "PHP"}) {
        SCOPED_TRACE(extension);
        EXPECT_FALSE(showsAsSourceCode(extension));
    }
}

TEST(SyntaxLanguage, TypedScriptTagsKeepTheirLangValues) {
    for (const char* tag : {"<script lang=\"ts\"", "<script setup lang=\"tsx\"", "<script lang=\"typescript\" setup"}) {
        SCOPED_TRACE(tag);
        EXPECT_TRUE(marksTypedScript(tag));
    }
    for (const char* tag : {"<script", "<script lang=\"js\"", "<script lang=ts", "<script lang=\"TS\"",
                            "<script lang=\"tsx2\"", "<script lang='ts'"}) {
        SCOPED_TRACE(tag);
        EXPECT_FALSE(marksTypedScript(tag));
    }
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
