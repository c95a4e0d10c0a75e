/*
 * Feeds template tags and string literals to the rule functions of TemplateRuleSets and compares
 * the result with hand-written groups of lookups. A lookup only describes where to search, so the
 * expectations name paths, tags and types without needing any template on disk. The order of the
 * groups and of the lookups inside a group is part of what is checked. The later tests turn from
 * the literal to the text in front of it, which decides whether a path rule applies, and to which
 * language packs hand out the same rule object.
 */
#include "TolvanSymbols/lang/templates/TemplateRules.h"

#include <set>

#include <gtest/gtest.h>

#include "TolvanSymbols/packs/PackRow.h"

namespace tolvan {
namespace {

using Kind = TemplateLookup::Kind;

// Sets kind, name and path only. The other fields keep their defaults, so an expectation that
// needs folder, ext, markers or type sets them on the returned value.
TemplateLookup look(Kind kind, std::string name, std::string path = "") {
    TemplateLookup l;
    l.kind = kind;
    l.name = std::move(name);
    l.path = std::move(path);
    return l;
}
TemplateLookup file(std::string path) { return look(Kind::File, "", std::move(path)); }

// In the nested braces the outer list holds the groups and each inner list the lookups of one
// group. An empty list means the rule yields nothing for that tag.
TEST(TemplateRules, TagNamesBecomeLookupGroups) {
    // Shared by both Vue spellings: "my-card" and "MyCard" each end up as the name MyCard here,
    // while the Registered lookup keeps the tag as it was written.
    TemplateLookup joined = look(Kind::Joined, "MyCard");
    joined.folder = "components";
    joined.ext = "vue";
    joined.markers = {"nuxt.config.ts", "nuxt.config.js", "nuxt.config.mjs"};
    TemplateLookup datePicker = look(Kind::Type, "");
    // Traced from "x-forms.date-picker": the "x-" is dropped, the dot separates "forms" from
    // "date-picker", and each part is put in Pascal case, giving Forms as the end of the module
    // and DatePicker as the type name.
    datePicker.type = TypeRef{.name = "DatePicker", .module = "App\\View\\Components\\Forms", .exact = true};
    namespace R = TemplateRuleSets;
    // "x-slotted-list" stands here twice: bladeComponent yields nothing for it, customElement a
    // Registered lookup. "Foo.Bar" is looked up by the part before its dot, whereas ".button"
    // keeps its leading dot in the Rendered name.
    const struct {
        const char* tag;
        TemplateLookupGroups (*rule)(std::string_view);
        TemplateLookupGroups groups;
    } cases[] = {
        {"my-card",
         R::vueComponent,
         {{look(Kind::Scope, "MyCard")},
          {look(Kind::Registered, "my-card")},
          {look(Kind::Own, "MyCard.vue")},
          {joined}}},
        {"MyCard",
         R::vueComponent,
         {{look(Kind::Scope, "MyCard")},
          {look(Kind::Registered, "MyCard")},
          {look(Kind::Own, "MyCard.vue")},
          {joined}}},
        {"div", R::vueComponent, {}},
        {"svg:rect", R::vueComponent, {}},
        {"Foo.Bar", R::svelteComponent, {{look(Kind::Scope, "Foo")}}},
        {"foo", R::svelteComponent, {}},
        {"x-forms.date-picker",
         R::bladeComponent,
         {{datePicker},
          {file("resources/views/components/forms/date-picker.blade.php"),
           file("resources/views/components/forms/date-picker/index.blade.php"),
           file("resources/views/components/forms/date-picker/date-picker.blade.php")},
          {file("components/forms/date-picker.blade.php"), file("components/forms/date-picker/index.blade.php"),
           file("components/forms/date-picker/date-picker.blade.php")}}},
        {"x-mail::message",
         R::bladeComponent,
         {{look(Kind::Namespaced, "mail", "message.blade.php"),
           look(Kind::Namespaced, "mail", "message/index.blade.php"),
           look(Kind::Namespaced, "mail", "message/message.blade.php")}}},
        {"x-slot", R::bladeComponent, {}},
        {"x-slot:footer", R::bladeComponent, {}},
        {"x-slotted-list", R::bladeComponent, {}},
        {"x-dynamic-component", R::bladeComponent, {}},
        {"x-slotted-list", R::customElement, {{look(Kind::Registered, "x-slotted-list")}}},
        {"my-element", R::customElement, {{look(Kind::Registered, "my-element")}}},
        {"my.element", R::customElement, {}},
        {"a:b-c", R::customElement, {}},
        {".button", R::heexComponent, {{look(Kind::Rendered, ".button")}}},
        {"MyAppWeb.CoreComponents.button",
         R::heexComponent,
         {{look(Kind::Rendered, "MyAppWeb.CoreComponents.button")}}},
        {"MyAppWeb.Layouts", R::heexComponent, {}},
    };
    for (const auto& c : cases) {
        // EXPECT lets the remaining rows run after a failure, so the trace is needed to tell which
        // tag failed.
        SCOPED_TRACE(c.tag);
        EXPECT_EQ(c.rule(c.tag), c.groups);
    }
}

TEST(TemplateRules, LiteralsBecomeLookupGroups) {
    namespace R = TemplateRuleSets;
    // The lookups for a template inside the Acme bundle itself. "@Acme/..." puts the override
    // under templates/bundles in a group before these, and "@!Acme/..." must yield this group
    // alone, without the override.
    const std::vector<TemplateLookup> bundle = {
        look(Kind::Beside, "AcmeBundle.php", "Resources/views/mail/x.html.twig"),
        look(Kind::Beside, "AcmeBundle.php", "../templates/mail/x.html.twig"),
        look(Kind::Namespaced, "Acme", "mail/x.html.twig")};
    // For Blade the dots become slashes, so "users.index" turns into users/index with each suffix
    // added, yet "users.php" and "users.twig" yield nothing instead of a path such as users/php.
    // Literals with a space, a leading slash or a URL scheme are rejected by the rules they are
    // tried on.
    const struct {
        const char* literal;
        TemplateLookupGroups (*rule)(std::string_view);
        TemplateLookupGroups groups;
    } cases[] = {
        {"base.html.twig", R::twigFile, {{file("templates/base.html.twig")}}},
        {"@Acme/mail/x.html.twig", R::twigFile, {{file("templates/bundles/AcmeBundle/mail/x.html.twig")}, bundle}},
        {"@!Acme/mail/x.html.twig", R::twigFile, {bundle}},
        {"@Acme", R::twigFile, {}},
        {"base.html", R::twigFile, {}},
        {"my base.html.twig", R::twigFile, {}},
        {"users.index",
         R::bladeView,
         {{file("resources/views/users/index.blade.php"), file("resources/views/users/index.php")},
          {file("users/index.blade.php")}}},
        {"mail::layouts.main",
         R::bladeView,
         {{look(Kind::Namespaced, "mail", "layouts/main.blade.php"),
           look(Kind::Namespaced, "mail", "layouts/main.php")}}},
        {"users index", R::bladeView, {}},
        {"users.php", R::bladeView, {}},
        {"users.twig", R::bladeView, {}},
        {"app/detail.html", R::djangoTemplate, {{file("templates/app/detail.html")}, {file("jinja2/app/detail.html")}}},
        {"detail", R::djangoTemplate, {}},
        {"/abs.html", R::djangoTemplate, {}},
        {"http://x.html", R::djangoTemplate, {}},
        {"./card.component.html", R::angularFile, {{look(Kind::Relative, "", "./card.component.html")}}},
        {"https://cdn/x.css", R::angularFile, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.literal);
        EXPECT_EQ(c.rule(c.literal), c.groups);
    }
}

// A lead is the source text that ends just before the literal, so each sample stops where the
// opening quote would come.
TEST(TemplateRules, LeadsMatchOnlyRightBeforeTheLiteral) {
    const auto php = TemplateRuleSets::forPack("php");
    const auto twig = TemplateRuleSets::forPack("twig");
    const auto python = TemplateRuleSets::forPack("python");
    // Must stop the test on failure, because the table below takes raw pointers from these three
    // and the loop dereferences them.
    ASSERT_TRUE(php && twig && python);
    EXPECT_EQ(TemplateRuleSets::forPack("go"), nullptr);
    // Compares pointers, so both packs have to return the very same object; two equal copies would
    // fail.
    EXPECT_EQ(TemplateRuleSets::forPack("tsx"), TemplateRuleSets::forPack("typescript"));
    // Stops at the first rule that matches, so a matching lead leaves later rules unvisited. A
    // lead that matches nothing walks the whole list, which is how the false rows get every regex
    // of their set checked.
    auto anyMatches = [](const TemplateRules& rules, const char* lead) {
        for (const PathRule& rule : rules.paths) {
            EXPECT_TRUE(rule.regex) << rule.lead;
            if (rule.matches(lead)) return true;
        }
        return false;
    };
    // The false rows mark the limits: "preview(" ends in "view(" but is another function,
    // "$this->render($x, " has already passed its first argument, and after "'a' ~ " the literal
    // is only a piece of a concatenated path. "@includeWhen($ok, " does match, as there the view
    // is the second argument.
    const struct {
        const TemplateRules* rules;
        const char* lead;
        bool matches;
    } cases[] = {
        {twig.get(), "{% include ", true},
        {twig.get(), "{% include ['a.html.twig', ", true},
        {twig.get(), "{%- form_theme form with ", true},
        {twig.get(), "{{ include(", true},
        {twig.get(), "{% include 'a' ~ ", false},
        {php.get(), "return view(", true},
        {php.get(), "@include(", true},
        {php.get(), "@includeWhen($ok, ", true},
        {php.get(), "$this->render(", true},
        {php.get(), "$this->render($x, ", false},
        {php.get(), "preview(", false},
        {python.get(), "return render(request, ", true},
        {python.get(), "template_name = ", true},
        {python.get(), "{'template_name': ", true},
        {python.get(), "print(", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lead);
        EXPECT_EQ(anyMatches(*c.rules, c.lead), c.matches);
    }
}

// The packs with template rules, and which of them share one set.
TEST(TemplateRules, EachPackHasTheSetItsRowNames) {
    const std::set<std::string> withRules = {"php",    "typescript", "tsx",  "javascript", "vue",
                                             "svelte", "twig",       "html", "python",     "heex"};
    // Holds bare addresses, used only to count distinct rule objects. The count relies on each
    // object outliving the handle in the loop, since a freed address could be reused by the next
    // one.
    std::set<const TemplateRules*> sets;
    for (const PackRow& row : PackRow::all()) {
        SCOPED_TRACE(std::string(row.id));
        const auto rules = TemplateRuleSets::forPack(row.id);
        // Checks both directions: a listed pack without rules fails, and so does a pack that has
        // rules but is not listed.
        EXPECT_EQ(rules != nullptr, withRules.contains(std::string(row.id)));
        if (rules) sets.insert(rules.get());
    }
    // Ten packs have rules, and typescript, tsx and javascript share one object, which leaves 10 -
    // 2 = 8 distinct ones.
    EXPECT_EQ(sets.size(), 8u);
    EXPECT_EQ(TemplateRuleSets::forPack("javascript"), TemplateRuleSets::forPack("typescript"));
    EXPECT_EQ(TemplateRuleSets::forPack("nothing"), nullptr);
}

}  // namespace
}  // namespace tolvan
