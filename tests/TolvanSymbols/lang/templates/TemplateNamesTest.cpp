/*
 * Checks the name and path helpers for templates with tables of inputs and expected results:
 * splitting and recasing names, deriving a component name from its file path, and reducing paths
 * to a plain form.
 */
#include "TolvanSymbols/lang/templates/TemplateNames.h"

#include <gtest/gtest.h>

namespace tolvan {
namespace {

TEST(TemplateNames, CaseConversions) {
    // The columns differ in what splits a name: "foo.bar/baz" gives three words, but its Pascal
    // form keeps the dot and slash. A run of capitals stays one word up to the capital that starts
    // the next, so "HTMLParser" gives HTML and Parser.
    const struct {
        const char* in;
        const char* pascal;
        std::vector<std::string> words;
        const char* kebab;
    } cases[] = {
        {"date-picker", "DatePicker", {"Date", "Picker"}, "date-picker"},
        {"my_comp", "MyComp", {"My", "Comp"}, "my-comp"},
        {"MyComp", "MyComp", {"My", "Comp"}, "my-comp"},
        {"--a", "A", {"A"}, "a"},
        {"userProfile", "UserProfile", {"User", "Profile"}, "user-profile"},
        {"HTMLParser", "HTMLParser", {"HTML", "Parser"}, "html-parser"},
        {"item2Row", "Item2Row", {"Item2", "Row"}, "item2-row"},
        {"foo.bar/baz", "Foo.bar/baz", {"Foo", "Bar", "Baz"}, "foo-bar-baz"},
        {"ABC", "ABC", {"ABC"}, "abc"},
        {"élan-vital", "ÉlanVital", {"Élan", "Vital"}, "élan-vital"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(TemplateNames::pascalCase(c.in), c.pascal);
        EXPECT_EQ(TemplateNames::words(c.in), c.words);
        // Takes the expected words, not the result above, so a splitting error does not also show
        // up here.
        EXPECT_EQ(TemplateNames::kebabCase(c.words), c.kebab);
    }
}

TEST(TemplateNames, ComponentNamesAndPaths) {
    // Folders below "components" become a prefix unless the file name already starts with it, and
    // "index" adds nothing.
    const struct {
        const char* path;
        std::optional<std::string> name;
    } cases[] = {
        {"app/components/base/foo/Button.vue", "BaseFooButton"},
        {"components/base/BaseButton.vue", "BaseButton"},
        {"components/form/index.vue", "Form"},
        {"components/Card.VUE", "Card"},
        {"src/Button.vue", std::nullopt},
        {"components/Button.js", std::nullopt},
        {"x/components", std::nullopt},
        {"components/index.vue", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(TemplateNames::componentName(c.path, "components", "vue"), c.name);
    }
    // In "a/../../x" the first ".." cancels "a" and the second, with nothing left to cancel,
    // stays.
    const struct {
        const char* in;
        const char* out;
    } paths[] = {{"a/./b/../c", "a/c"}, {"../x", "../x"}, {"a/../../x", "../x"}, {"/abs//path/", "abs/path"}};
    for (const auto& p : paths) EXPECT_EQ(TemplateNames::normalizedPath(p.in), p.out) << p.in;
}

}  // namespace
}  // namespace tolvan
