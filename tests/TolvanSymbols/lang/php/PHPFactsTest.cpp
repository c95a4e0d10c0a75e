/*
 * Checks the facts drawn from PHP source: qualified names, docblock types, declarations with their
 * members, and view folder registrations. Most tests parse a small in-memory project, build
 * PHPNames or read the project's FileFacts from it, and compare whole structures, so a missing,
 * extra or reordered entry fails. The view folder test at the end passes raw text and a path
 * straight to PHPFacts. Expected line numbers count from the "<?php" line as 1, so adding a line
 * to an embedded source shifts the numbers after it.
 */
#include "TolvanSymbols/lang/php/PHPFacts.h"

#include <gtest/gtest.h>

#include "TolvanSymbols/lang/php/PHPNames.h"
#include "tests/TolvanSymbols/BuiltGrammars.h"
#include "tests/TolvanSymbols/lang/SourceProject.h"

namespace tolvan {
namespace {

using K = SymbolKind;

// The module is the namespace without a leading backslash, and "" stands for the global namespace.
TypeRef php(const char* name, const char* module) { return TypeRef{.name = name, .module = module, .exact = true}; }
// The defaults describe a non-static member without a known type, so the expected tables spell out
// only what differs.
MemberFacts member(const char* name, K kind, std::int64_t line, bool isStatic = false, std::vector<TypeRef> type = {}) {
    return MemberFacts{name, kind, line, isStatic, std::move(type)};
}

class PHPFactsTest : public ::testing::Test {
protected:
    // Being a fixture member, it is constructed before each test body, and so before the
    // SourceProject built there.
    testing::RegisteredGrammars grammars{"php"};
};

TEST_F(PHPFactsTest, NamesQualifyThroughTheirNamespaceRegionAndUses) {
    const testing::SourceProject project(testing::SourceProject::Files{{"n.php", R"(<?php
namespace App {
    use Foo\Bar as Baz;
    use Foo\{A, B as C};
    use \Lead\Slash;
    use function Foo\helper;
    use const Foo\LIMIT;
    class First {}
}
namespace Other {
    class Second {}
}
)"}});
    const PHPNames names = PHPNames::build(project.tree("n.php"));
    // Region 0 is the code outside both namespace blocks, which is why App is region 1 and Other
    // is region 2.
    ASSERT_EQ(names.regions.size(), 3u);
    // Aliases are keyed in lower case, which lets "BAZ" find the import of Baz. The function and
    // const imports leave no entry here, so "helper" below qualifies to App\helper and not to
    // Foo\helper.
    EXPECT_EQ(names.regions[1].uses,
              (std::map<std::string, std::string>{
                  {"baz", "Foo\\Bar"}, {"a", "Foo\\A"}, {"c", "Foo\\B"}, {"slash", "Lead\\Slash"}}));
    // One past the start is an offset inside the region, where that region's own imports apply.
    const std::int64_t inApp = names.regions[1].start + 1;
    const std::int64_t inOther = names.regions[2].start + 1;
    // Only the first segment is looked up among the aliases: Baz\Qux\Z becomes Foo\Bar plus
    // \Qux\Z. A leading backslash skips the lookup, and "namespace\" stands for the current
    // namespace. Imports end with their region, so Baz seen from Other is Other\Baz.
    const struct {
        const char* name;
        std::int64_t at;
        const char* qualified;
    } cases[] = {
        {"baz", inApp, "Foo\\Bar"},
        {"BAZ", inApp, "Foo\\Bar"},
        {"Baz\\Qux\\Z", inApp, "Foo\\Bar\\Qux\\Z"},
        {"\\Lib", inApp, "Lib"},
        {"namespace\\Sub", inApp, "App\\Sub"},
        {" Widget\t", inApp, "App\\Widget"},
        {"helper", inApp, "App\\helper"},
        {"Baz", inOther, "Other\\Baz"},
        {"Foo", 0, "Foo"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(names.qualify(c.name, c.at), c.qualified);
    }
    // The last backslash divides module from name.
    EXPECT_EQ(PHPNaming::typeRef("Foo\\Bar\\Baz"), php("Baz", "Foo\\Bar"));
    EXPECT_EQ(PHPNaming::typeRef("Baz"), php("Baz", ""));
}

TEST_F(PHPFactsTest, DocblockTypesKeepClassNamesOnly) {
    const testing::SourceProject project(
        testing::SourceProject::Files{{"d.php", "<?php\nnamespace N;\nfunction f() {}\n"}});
    const PHPNames names = PHPNames::build(project.tree("d.php"));
    // The node gives docTypes a place in the file from which to qualify names, hence Foo is
    // expected in module N.
    const SyntaxNode at = *project.tree("d.php").node(30);
    // Nullable marks, null and built-in types drop out, and arrays or generics of a class give
    // nothing. A @param counts only when it names exactly the wanted variable, so $barista does
    // not match bar. The tag is matched with its case, and a "//" comment is not a docblock.
    const struct {
        const char* doc;
        const char* tag;
        std::optional<std::string> variable;
        std::vector<TypeRef> types;
    } cases[] = {
        {"/** @return ?Foo */", "@return", std::nullopt, {php("Foo", "N")}},
        {"/** @return Foo[] */", "@return", std::nullopt, {}},
        {"/** @return array<int, Foo> */", "@return", std::nullopt, {}},
        {"/** @return Foo|\\Bar\\Baz|null */", "@return", std::nullopt, {php("Foo", "N"), php("Baz", "Bar")}},
        {"/** @var int|non-empty-string */", "@var", std::nullopt, {}},
        {"/** @param Foo $bar */", "@param", "bar", {php("Foo", "N")}},
        {"/** @param Foo $barista */", "@param", "bar", {}},
        {"/** @param Foo */", "@param", "bar", {}},
        {"// @return Foo", "@return", std::nullopt, {}},
        {"/** @Return Foo */", "@return", std::nullopt, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.doc);
        EXPECT_EQ(PHPNaming::docTypes(c.doc, c.tag, c.variable, at, names), c.types);
    }
}

TEST_F(PHPFactsTest, DeclarationsMembersAndViewFolders) {
    const testing::SourceProject project(testing::SourceProject::Files{{"src/MailServiceProvider.php", R"(<?php
namespace App;

use Illuminate\Support\Facades\Facade;

/**
 * @see \Vendor\Cache\Manager
 * @mixin Helper
 */
class Cache extends Facade {}

class Post extends Model
{
    use T;
    const LIMIT = 3;
    /** @var Author */
    public $author, $editor;
    public static ?Tag $tag;
    public function __construct(private Foo $foo, $plain) {}
    /** @return Comment */
    public static function latest() {}
}

enum Suit: string
{
    case Hearts = 'H';
    const Wild = self::Hearts;
}

if (true) { interface Shown {} }
function outer(): Bar { class Hidden {} }

$this->loadViewsFrom(__DIR__ . '/../resources/views', 'mail');
)"}});
    const FileFacts& facts = project.facts("src/MailServiceProvider.php");
    const TypeRef suit = php("Suit", "App");
    // In each entry the first reference list holds used traits and then the parent, and the second
    // holds the docblock's @see and @mixin classes. One @var types both $author and $editor. The
    // constructor parameter $foo becomes a property because it has a visibility modifier, while
    // $plain does not. Shown is listed although it sits in an if block, but Hidden, declared in a
    // function body, is not.
    const std::vector<TypeFacts> types = {
        {"Cache",
         "App",
         K::Class,
         10,
         {php("Facade", "Illuminate\\Support\\Facades")},
         {php("Manager", "Vendor\\Cache"), php("Helper", "App")},
         {}},
        {"Post",
         "App",
         K::Class,
         12,
         {php("T", "App"), php("Model", "App")},
         {},
         {member("LIMIT", K::Constant, 15, true), member("author", K::Property, 17, false, {php("Author", "App")}),
          member("editor", K::Property, 17, false, {php("Author", "App")}),
          member("tag", K::Property, 18, true, {php("Tag", "App")}), member("__construct", K::Method, 19),
          member("foo", K::Property, 19, false, {php("Foo", "App")}),
          member("latest", K::Method, 21, true, {php("Comment", "App")})}},
        {"Suit",
         "App",
         K::Enum,
         24,
         {},
         {},
         {member("Hearts", K::Constant, 26, true, {suit}), member("Wild", K::Constant, 27, true, {suit})}},
        {"Shown", "App", K::Interface, 30, {}, {}, {}},
    };
    EXPECT_EQ(facts.types, types);
    EXPECT_EQ(facts.functions,
              (std::vector<MemberFacts>{member("outer", K::Function, 31, false, {php("Bar", "App")})}));
    // The folder is resolved from the file's own directory: src plus /../resources/views gives
    // resources/views.
    EXPECT_EQ(facts.registrations, (std::vector<Registration>{{RegistrationKind::Views, "mail", std::nullopt,
                                                               std::nullopt, "resources/views", 33}}));
}

TEST_F(PHPFactsTest, ViewFoldersFromBothCallForms) {
    // addPath takes the folder first and addNamespace the name first. The last call has no __DIR__
    // in its path and must yield nothing.
    const std::string text =
        "<?php\n$this->addPath(__DIR__.\"/views\", \"pkg\");\n\n"
        "$f->addNamespace('admin', __DIR__ . '/../admin/views');\n$this->loadViewsFrom('/abs', 'no');\n";
    EXPECT_EQ(PHPFacts::viewRegistrations(text, "packages/pkg/src/Provider.php"),
              (std::vector<Registration>{
                  {RegistrationKind::Views, "pkg", std::nullopt, std::nullopt, "packages/pkg/src/views", 2},
                  {RegistrationKind::Views, "admin", std::nullopt, std::nullopt, "packages/pkg/admin/views", 4}}));
    EXPECT_TRUE(PHPFacts::viewRegistrations("loadViewsFrom(__FILE__ . '/v', 'x')", "p.php").empty());
}

}  // namespace
}  // namespace tolvan
