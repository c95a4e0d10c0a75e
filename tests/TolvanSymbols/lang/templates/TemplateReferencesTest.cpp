/*
 * Tests template lookups at two levels. The plain tests call the text helpers directly, on a short
 * mixed sample and on lists of paths, to check which tag or quoted string surrounds a position and
 * which candidate file is nearest. The fixture test builds a project of Vue, Twig, Blade, PHP and
 * script files and asks for the definitions behind a position. Both levels mark positions with a
 * bar in a snippet, which one helper turns into an offset.
 */
#include "TolvanSymbols/lang/templates/TemplateReferences.h"

#include <gtest/gtest.h>

#include "TolvanSymbols/packs/LanguagePacks.h"
#include "tests/TolvanSymbols/BuiltGrammars.h"
#include "tests/TolvanSymbols/lang/SourceProject.h"

namespace tolvan {
namespace {

using Rows = std::vector<Definition>;

// Removes the first bar, finds the first occurrence of the remaining snippet and adds the bar's
// index, giving the offset of the character after the bar. For "<my-car|d :a" in the sample below
// the snippet starts at 5 and the bar is at 7, so the result is 12, the "d". The snippet must
// occur in the text and be long enough for its first occurrence to be the intended one.
std::int64_t at(std::string_view text, std::string_view site) {
    const std::size_t bar = site.find('|');
    const std::string snippet = std::string(site.substr(0, bar)) + std::string(site.substr(bar + 1));
    return static_cast<std::int64_t>(text.find(snippet) + bar);
}

TEST(TemplateReferences, FindsTagNamesAndLiteralsAroundThePosition) {
    const std::string text =
        "<div><my-card :a=\"x\"/></my-card>\n<script>const s = '<b-c>';</script>\n"
        "{% include ['a.html.twig', 'b.html.twig'] %}\nx = `id ${'in \"ner\"'}`; 'open\n";
    // The name's edges are what matter here: the opening bracket and the position just after the
    // last letter do not count as the tag, while a closing tag counts like an opening one.
    const struct {
        const char* site;
        std::optional<std::string> tag;
    } tags[] = {
        {"<my-card| :a", std::nullopt}, {"|<my-card", std::nullopt}, {"<my-car|d :a", "my-card"},
        {"<m|y-card :a", "my-card"},    {"</my-|card>", "my-card"},  {"<div><my-card :|a", std::nullopt},
    };
    for (const auto& c : tags) {
        SCOPED_TRACE(c.site);
        EXPECT_EQ(TemplateReferences::tagName(at(text, c.site), text), c.tag);
    }
    EXPECT_FALSE(TemplateReferences::insideScriptOrStyle(at(text, "<my-car|d :a"), text));
    EXPECT_TRUE(TemplateReferences::insideScriptOrStyle(at(text, "<b-|c>"), text));
    // The opening tag itself already counts as inside, while the position right after the closing
    // tag is outside again.
    EXPECT_TRUE(TemplateReferences::insideScriptOrStyle(at(text, "|<script>"), text));
    EXPECT_FALSE(TemplateReferences::insideScriptOrStyle(at(text, "</script>|\n"), text));

    auto literalAt = [&](const char* site) -> std::optional<std::string> {
        const std::int64_t o = at(text, site);
        // On the first line rfind finds no newline, and its npos becomes -1 in the signed type, so
        // adding 1 gives the line start 0.
        const std::int64_t start = static_cast<std::int64_t>(text.rfind('\n', static_cast<std::size_t>(o))) + 1;
        const std::int64_t end = static_cast<std::int64_t>(text.find('\n', static_cast<std::size_t>(o)));
        const auto literal = TemplateReferences::quotedLiteral(o, start, end, text);
        if (!literal) return std::nullopt;
        // The pair holds the offsets of the two quotes. Skipping the first and taking one less
        // than their distance leaves the bare content: 12 apart for 'b.html.twig', hence 11
        // characters.
        return text.substr(static_cast<std::size_t>(literal->first + 1),
                           static_cast<std::size_t>(literal->second - literal->first - 1)) +
               " after [" + TemplateReferences::leadText(literal->first, text) + "]";
    };
    // The lead holds the quote's line and at most the two lines before it.
    EXPECT_EQ(literalAt("'b.ht|ml.twig'"),
              "b.html.twig after [<div><my-card :a=\"x\"/></my-card> <script>const s = '<b-c>';</script> "
              "{% include ['a.html.twig', ]");
    // The double quotes lie inside single quotes within a backtick string, and the innermost pair
    // wins. The lead then stops just before that quote.
    EXPECT_EQ(literalAt("\"ne|r\""),
              "ner after [<script>const s = '<b-c>';</script> {% include ['a.html.twig', 'b.html.twig'] %} "
              "x = `id ${'in ]");
    EXPECT_EQ(literalAt("'op|en"), std::nullopt);
}

TEST(TemplateReferences, NearestKeepsTheBestSharedFoldersThenTheShallowest) {
    const std::vector<std::string> candidates = {"a/templates/base.html.twig", "a/b/templates/base.html.twig",
                                                 "a/c/templates/base.html.twig", "z/templates/base.html.twig"};
    // The page shares two folders with "a/b/templates", one with "a/templates" and
    // "a/c/templates", and none with "z/templates", so the deeper path wins.
    EXPECT_EQ(TemplateReferences::nearest(candidates, "a/b/views/page.html.twig"),
              (std::vector<std::string>{"a/b/templates/base.html.twig"}));
    // Three candidates now share just "a", and the one with the fewest folders is kept.
    EXPECT_EQ(TemplateReferences::nearest(candidates, "a/page.twig"),
              (std::vector<std::string>{"a/templates/base.html.twig"}));
    // Nothing is shared and the depths are equal, so both stay, in the order given.
    EXPECT_EQ(TemplateReferences::nearest({"y/t/x.twig", "z/t/x.twig"}, "page.twig"),
              (std::vector<std::string>{"y/t/x.twig", "z/t/x.twig"}));
}

class TemplateProjectTest : public ::testing::Test {
protected:
    testing::RegisteredGrammars grammars{"typescript", "javascript", "php"};
};

TEST_F(TemplateProjectTest, TemplatesLeadToComponentsViewsAndFiles) {
    // Each target is reached by its own convention. The import in Home.vue is relative to
    // src/pages, the tag base-button matches the folder and file name of base/Button.vue, and
    // 'partials.nav' turns its dot into a folder. The mail prefix comes from loadViewsFrom, whose
    // path climbs two levels from app/Providers to reach mail/views. The second base.html.twig,
    // under vendor, must lose to the one beside the page.
    const testing::SourceProject project(testing::SourceProject::Files{
        {"src/pages/Home.vue", R"(<template>
  <my-card /><Other /><Home /><base-button />
</template>
<script>
import MyCard from '../components/MyCard.vue';
export default { components: { MyCard } };
const t = '<my-card>';
</script>
)"},
        {"src/components/MyCard.vue", "<script>\nexport default { props: ['x'] };\n</script>\n"},
        {"components/base/Button.vue", "<template><b/></template>\n"},
        {"nuxt.config.ts", "export default {};\n"},
        {"templates/page.html.twig",
         "{% extends 'base.html.twig' %}\n{% include 'missing.html.twig' %}\n<x-widget/>\n"},
        {"templates/base.html.twig", "<html></html>\n"},
        {"vendor/lib/templates/base.html.twig", "<html></html>\n"},
        {"resources/views/welcome.blade.php", "@include('partials.nav')\n<x-alert/>\n<x-mail::message/>\n"},
        {"resources/views/partials/nav.blade.php", "<nav/>\n"},
        {"app/View/Components/Alert.php", "<?php\nnamespace App\\View\\Components;\n\nclass Alert {}\n"},
        {"app/Providers/MailProvider.php", "<?php\n$this->loadViewsFrom(__DIR__ . '/../../mail/views', 'mail');\n"},
        {"mail/views/message.blade.php", "<p/>\n"},
        {"src/widget.js", "customElements.define('x-widget', Widget);\nclass Widget {}\n"},
    });
    const struct {
        const char* path;
        const char* site;
        std::optional<Rows> rows;
    } cases[] = {
        {"src/pages/Home.vue", "<my-ca|rd />", Rows{{"src/components/MyCard.vue", 1, ""}}},
        {"src/pages/Home.vue", "'<my-ca|rd>'", std::nullopt},  // inside the script: not markup
        {"src/pages/Home.vue", "<Oth|er />", Rows{}},
        {"src/pages/Home.vue", "<Ho|me />", Rows{{"src/pages/Home.vue", 1, ""}}},
        {"src/pages/Home.vue", "<base-but|ton />", Rows{{"components/base/Button.vue", 1, ""}}},
        {"templates/page.html.twig", "'base.ht|ml.twig'", Rows{{"templates/base.html.twig", 1, ""}}},
        {"templates/page.html.twig", "'missing.ht|ml.twig'", Rows{}},
        {"templates/page.html.twig", "<x-wid|get/>", Rows{{"src/widget.js", 2, "Widget"}}},
        {"resources/views/welcome.blade.php", "'partials.n|av'",
         Rows{{"resources/views/partials/nav.blade.php", 1, ""}}},
        {"resources/views/welcome.blade.php", "<x-al|ert/>", Rows{{"app/View/Components/Alert.php", 4, "Alert"}}},
        {"resources/views/welcome.blade.php", "<x-mail::mes|sage/>", Rows{{"mail/views/message.blade.php", 1, ""}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.path) + ": " + c.site);
        const std::string& text = project.text(c.path);
        const LanguagePack* pack = LanguagePacks::packForPath(c.path);
        // Both pointers are dereferenced further down, so a null one has to end the test here.
        ASSERT_NE(pack, nullptr);
        const auto rules = TemplateRuleSets::forPack(pack->id);
        ASSERT_NE(rules, nullptr);
        EXPECT_EQ(TemplateReferences::definitions(at(text, c.site), text, c.path, *rules, project.treeOrNull(c.path),
                                                  project.table),
                  c.rows);
    }
}

}  // namespace
}  // namespace tolvan
