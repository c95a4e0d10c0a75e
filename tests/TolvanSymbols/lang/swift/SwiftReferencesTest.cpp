/*
 * Feeds Swift source held in string literals through the reference resolver and compares what it
 * finds at marked positions with expected rows of path, line and name. The site table and the
 * import memo test share one project of several modules, while the facts test and the deep nesting
 * test build their own. Two tests work below the level of references: one passes bare paths to the
 * module key function, the other holds the grammar to a list of names. The facts test flattens its
 * result to text so that one string comparison covers types, members and functions together.
 */
#include "TolvanSymbols/lang/swift/SwiftReferences.h"

#include <cstring>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <tree_sitter/api.h>

#include "TolvanSymbols/lang/swift/SwiftSyntax.h"
#include "TolvanSymbols/packs/LanguagePacks.h"
#include "TolvanSymbols/syntax/CompiledPack.h"
#include "tests/TolvanSymbols/BuiltGrammars.h"
#include "tests/TolvanSymbols/lang/LangTestSupport.h"
#include "tests/TolvanSymbols/lang/SourceProject.h"

namespace tolvan {
namespace {

using testing::repeated;
using testing::SiteCase;
using Rows = std::vector<Definition>;

const testing::SourceProject::Files kSwiftProject = {
    {"Sources/App/Model.swift", R"(import Core

class Base {
    func save() {}
    var name: String = ""
}

protocol Named {
    func describe() -> String
}

class User: Base, Named {
    static let shared: User = User()
    var profile = Profile()
    let store: Store? = nil
    func describe() -> String { "" }
    override func save() {
        super.save()
        audit()
    }
    func audit() {}
    func copy() -> Self { self }
    func pick<T>(_ value: T) -> T { value }
    struct Settings {
        var theme: Theme = .dark
    }
}

enum Theme { case dark, light }
)"},
    {"Sources/App/Profile.swift", R"(struct Profile {
    func show() {}
}
extension User {
    func greet() {}
}
)"},
    {"Sources/Core/Store.swift", R"(public class Store {
    public func load() {}
}
)"},
    {"Sources/Other/Store.swift", R"(class Store {
    func load() {}
}
)"},
    {"Sources/App/Views.swift", R"(import Core

func render(user: User, maybe: User?) {
    user.profile.show()
    User.shared.greet()
    if let found = maybe {
        found.audit()
    }
    guard let store = user.store else { return }
    store.load()
    let settings = User.Settings()
    settings.theme
    let handler = { [store] (p: Profile) in
        p.show()
        store.load()
    }
    let copied = user.copy()
    copied.describe()
    var t: Theme = .light
    user.name
    Profile.init()
    if let maybe {
        maybe.audit()
    }
    let later = { [weak restore] in
        store.load()
    }
    notDeclared()
}
)"},
    {"Sources/App/More.swift", R"(struct Box {
    var theme: Theme = .dark
    var count: Int = 0 {
        didSet { oldValue.describe() }
    }
    func pick() -> Theme {
        return .light
    }
    mutating func change() {
        theme = .light
        if theme == .dark { }
        let w = User.shared as Base
        w.save()
        for item in [User.shared] { item.audit() }
        do { try run() } catch { error.describe() }
        [1].map { $0.describe() }
        let list = [1].map { (n: Profile) in n }
    }
}
)"},
    {"Tests/AppTests/StoreTests.swift", R"(class StoreTests {
    func testLoad() {
        let s = Store()
        s.load()
    }
}
)"},
};

// GoogleTest creates a new fixture object for each test, so the grammars member is constructed
// before the test body makes its project and destroyed after that project is gone.
class SwiftReferencesTest : public ::testing::Test {
protected:
    testing::RegisteredGrammars grammars{"swift"};
};

TEST_F(SwiftReferencesTest, ReferenceSitesLeadToTheirDefinitions) {
    const testing::SourceProject project(kSwiftProject);
    const Rows audit{{"Sources/App/Model.swift", 21, "audit"}};
    const Rows show{{"Sources/App/Profile.swift", 2, "show"}};
    // Holds only Core's method because Views.swift imports Core. The StoreTests.swift case reuses
    // this row through front() and adds the one from Sources/Other.
    const Rows coreLoad{{"Sources/Core/Store.swift", 2, "load"}};
    // The bar marks the position asked about, and the text around it picks out one occurrence.
    // "store.load()" stands three times in Views.swift, so those sites carry their indentation and
    // following lines: the one before "let settings" and the one before "notDeclared" reach Core,
    // while the one before "let copied" sits in a closure that captures store and gets no answer.
    // Likewise the eight spaces before "audit()" select the call, not the declaration. A site with
    // nullopt must yield no answer at all, rather than a guess by name.
    const std::vector<SiteCase> cases = {
        // members of typed receivers: parameters, properties and their initial values
        {"Sources/App/Views.swift", "user.profile.|show()", show},
        {"Sources/App/Views.swift", "user.|profile.show()", Rows{{"Sources/App/Model.swift", 14, "profile"}}},
        // a static property's type, and a member that an extension in another file adds
        {"Sources/App/Views.swift", "User.shared.|greet()", Rows{{"Sources/App/Profile.swift", 5, "greet"}}},
        // if let with a value, and the shorthand form that rebinds the outer name
        {"Sources/App/Views.swift", "found.|audit()", audit},
        {"Sources/App/Views.swift", "maybe.|audit()", audit},
        // guard let typed through an optional property; the import picks Core's Store
        {"Sources/App/Views.swift", "    store.|load()\n    let settings", coreLoad},
        // nested types, by a dotted constructor and as a written path
        {"Sources/App/Views.swift", "User.|Settings()", Rows{{"Sources/App/Model.swift", 24, "Settings"}}},
        {"Sources/App/Views.swift", "settings.|theme", Rows{{"Sources/App/Model.swift", 25, "theme"}}},
        // a typed closure parameter; a captured name is local and untyped
        {"Sources/App/Views.swift", "p.|show()", show},
        {"Sources/App/Views.swift", "        store.|load()\n    }\n    let copied", std::nullopt},
        // a capture that merely contains the name does not hide the guard binding
        {"Sources/App/Views.swift", "        store.|load()\n    }\n    notDeclared", coreLoad},
        // a method returning Self, and a protocol requirement implemented by the class
        {"Sources/App/Views.swift", "copied.|describe()", Rows{{"Sources/App/Model.swift", 16, "describe"}}},
        // leading-dot members take the annotated type
        {"Sources/App/Views.swift", "Theme = .|light", Rows{{"Sources/App/Model.swift", 29, "light"}}},
        {"Sources/App/Model.swift", "Theme = .|dark", Rows{{"Sources/App/Model.swift", 29, "dark"}}},
        // inherited through the superclass
        {"Sources/App/Views.swift", "user.|name", Rows{{"Sources/App/Model.swift", 5, "name"}}},
        // init on a type without its own initializer is the type
        {"Sources/App/Views.swift", "Profile.|init()", Rows{{"Sources/App/Profile.swift", 1, "Profile"}}},
        // super, and a bare call on the implicit self
        {"Sources/App/Model.swift", "super.|save()", Rows{{"Sources/App/Model.swift", 4, "save"}}},
        {"Sources/App/Model.swift", "        |audit()", audit},
        {"Sources/App/Views.swift", "|notDeclared()", std::nullopt},
        // written types
        {"Sources/App/Model.swift", "class User: |Base", Rows{{"Sources/App/Model.swift", 3, "Base"}}},
        {"Sources/App/Views.swift", "render(user: |User",
         Rows{{"Sources/App/Model.swift", 12, "User"}, {"Sources/App/Profile.swift", 4, "User"}}},
        {"Sources/App/Model.swift", "func copy() -> |Self",
         Rows{{"Sources/App/Model.swift", 12, "User"}, {"Sources/App/Profile.swift", 4, "User"}}},
        // two modules declare Store and the tests import neither: both are offered
        {"Tests/AppTests/StoreTests.swift", "let s = |Store()",
         Rows{{"Sources/Core/Store.swift", 1, "Store"}, {"Sources/Other/Store.swift", 1, "Store"}}},
        {"Tests/AppTests/StoreTests.swift", "s.|load()",
         Rows{coreLoad.front(), {"Sources/Other/Store.swift", 2, "load"}}},
        // leading-dot members after return, on an assignment and in a comparison
        {"Sources/App/More.swift", "return .|light", Rows{{"Sources/App/Model.swift", 29, "light"}}},
        {"Sources/App/More.swift", "theme = .|light", Rows{{"Sources/App/Model.swift", 29, "light"}}},
        {"Sources/App/More.swift", "theme == .|dark", Rows{{"Sources/App/Model.swift", 29, "dark"}}},
        // a cast types its value
        {"Sources/App/More.swift", "w.|save()", Rows{{"Sources/App/Model.swift", 4, "save"}}},
        // loop and catch bindings, observer values and shorthand arguments are local
        {"Sources/App/More.swift", "item.|audit()", std::nullopt},
        {"Sources/App/More.swift", "|item.audit()", std::nullopt},
        {"Sources/App/More.swift", "|error.describe()", std::nullopt},
        {"Sources/App/More.swift", "|oldValue.describe()", std::nullopt},
        {"Sources/App/More.swift", "$0.|describe()", std::nullopt},
        // declarations, generic parameters and locals answer nothing
        {"Sources/App/Model.swift", "class |User", std::nullopt},
        {"Sources/App/Model.swift", "func |audit", std::nullopt},
        {"Sources/App/Model.swift", "-> |T { value }", std::nullopt},
        {"Sources/App/Model.swift", "{ |value }", std::nullopt},
        {"Sources/App/Views.swift", "|found.audit()", std::nullopt},
        {"Sources/App/Views.swift", "render(|user:", std::nullopt},
    };
    testing::expectSites(project, cases);
}

// The key decides which files count as one module, so that files in subfolders of a target share
// it: Model.swift and Views/List.swift both map to "Sources/App".
TEST_F(SwiftReferencesTest, ModuleKeysGroupFilesByTheirSourcesFolder) {
    // With a Sources or Tests folder in the path, the key runs through the folder just below it
    // and keeps whatever precedes it, as in "Libs/Core/Sources/Core". A file lying directly in
    // such a folder adds no target name: "Sources/main.swift" gives "Sources", and in
    // "Sources/Gen/Sources/x.swift" the outer pair gives "Sources/Gen". Without such a folder the
    // key is the file's own directory, empty for a file at the root. Lower-case "sources" matches
    // too and keeps its spelling, and doubled or leading slashes drop out.
    const struct {
        const char* path;
        const char* key;
    } cases[] = {
        {"Sources/App/Model.swift", "Sources/App"},
        {"Sources/App/Views/List.swift", "Sources/App"},
        {"Libs/Core/Sources/Core/Store.swift", "Libs/Core/Sources/Core"},
        {"Tests/AppTests/ModelTests.swift", "Tests/AppTests"},
        {"Sources/main.swift", "Sources"},
        {"Sources/Gen/Sources/x.swift", "Sources/Gen"},
        {"App/Views/Main.swift", "App/Views"},
        {"App/Main.swift", "App"},
        {"Main.swift", ""},
        {"sources/App/x/y.swift", "sources/App"},
        {"//Sources//App/Model.swift", "Sources/App"},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(SwiftSyntax::moduleKey(c.path), c.key);
    }
}

// name kind line module [supers] [interfaces] {member kind line static -> types}
std::string swiftSummary(const FileFacts& facts) {
    // Puts a space before each name, so an empty list adds nothing and a member without a known
    // type ends in a bare "->". The module follows an "@" only when it is set, which keeps an
    // unset module, as in "B", distinct from one that holds just "?", as in "A@?".
    const auto refs = [](const std::vector<TypeRef>& list) {
        std::string s;
        for (const TypeRef& r : list) s += " " + r.name + (r.module ? "@" + *r.module : "");
        return s;
    };
    std::string out;
    // Rows follow the order of the facts themselves, without sorting, so the comparison also pins
    // the order in which types and members are recorded.
    for (const TypeFacts& t : facts.types) {
        // The kind is printed through its JSON form, so the expected text uses serialized words
        // such as "class", "trait" and "interface". These are not always the Swift keywords: a
        // struct prints as "class", an extension as "trait" and a protocol as "interface".
        out += t.name + " " + nlohmann::json(t.kind).get<std::string>() + " " + std::to_string(t.line) + " " +
               t.module + " [" + refs(t.supers) + " ] [" + refs(t.interfaces) + " ]\n";
        for (const MemberFacts& m : t.members)
            out += "  " + m.name + " " + nlohmann::json(m.kind).get<std::string>() + " " + std::to_string(m.line) +
                   (m.isStatic ? " static" : "") + " ->" + refs(m.type) + "\n";
    }
    // Top-level functions come after all the types, whatever their place in the source, and print
    // neither a kind nor a module.
    for (const MemberFacts& f : facts.functions)
        out += "func " + f.name + " " + std::to_string(f.line) + " ->" + refs(f.type) + "\n";
    return out;
}

// A member's type comes from its annotation, else from its initial value: "Outer.Inner()" and
// "Foo.init()" type the properties made and viaInit. For env it is the argument of the attribute
// that supplies Store. Optional marks fall away, so "Int?" gives Int, while an array or a generic
// parameter such as T gives no type. Self, init and enum cases all yield the enclosing type.
TEST_F(SwiftReferencesTest, FactsRecordTypesMembersAndTopLevelFunctions) {
    // The declarations are packed one to a line so that the line number in a row identifies its
    // construct. Two of them test where the collection looks: Hidden, inside a method body, must
    // not appear, whereas InBlock, inside a conditional block, must.
    const testing::SourceProject project(testing::SourceProject::Files{{"Sources/K/a.swift", R"(class A<T>: B, P, Q {
    var t: T
    var o: Int?
    var list: [Int] = []
    let made = Outer.Inner()
    let viaInit = Foo.init()
    @Environment(Store.self) var env
    var a, b: Int
    static func make() -> Self { fatalError() }
    class func other<U>() -> U { fatalError() }
    init?(x: Int) {}
    func local() { class Hidden {} }
    struct N { var n: Foo }
}
struct S: P, Q {}
extension Outer.Inner: P {
    func f() -> Element { fatalError() }
}
protocol P: R { func req() -> Int }
enum E { case a, b(Int), c = 3 }
#if DEBUG
class InBlock {}
#endif
func top<G>() -> G? { nil }
func named() -> Foo { Foo() }
)"}});
    // In a type's module, "#" separates the module key from the enclosing types, so N inside A has
    // "Sources/K#A". In a reference, "?" is followed by the types around the place where the name
    // is looked up: "?A.N" for the property in N, and "?" alone at file level. Only a class puts
    // the first inherited name among the supers: A lists B there and P and Q as interfaces, while
    // the struct S lists both of its names as interfaces. The protocol P has its parent R among
    // the supers.
    EXPECT_EQ(swiftSummary(project.facts("Sources/K/a.swift")),
              "A class 1 Sources/K [ B ] [ P Q ]\n"
              "  t property 2 ->\n"
              "  o property 3 -> Int@?A\n"
              "  list property 4 ->\n"
              "  made property 5 -> Outer.Inner@?A\n"
              "  viaInit property 6 -> Foo@?A\n"
              "  env property 7 -> Store@?A\n"
              "  a property 8 -> Int@?A\n"
              "  make method 9 static -> A@?\n"
              "  other method 10 static ->\n"
              "  init method 11 -> A@?\n"
              "  local method 12 ->\n"
              "N class 13 Sources/K#A [ ] [ ]\n"
              "  n property 13 -> Foo@?A.N\n"
              "S class 15 Sources/K [ ] [ P Q ]\n"
              "Inner trait 16 Sources/K#Outer [ ] [ P ]\n"
              "  f method 17 -> Element@?Outer.Inner\n"
              "P interface 19 Sources/K [ R ] [ ]\n"
              "  req method 19 -> Int@?P\n"
              "E enum 20 Sources/K [ ] [ ]\n"
              "  a constant 20 static -> E@?\n"
              "  b constant 20 static -> E@?\n"
              "  c constant 20 static -> E@?\n"
              "InBlock class 22 Sources/K [ ] [ ]\n"
              "func top 24 ->\n"
              "func named 25 -> Foo@?\n");
}

// A grammar update that renames a node type or field the resolver reads must
// fail here rather than silently resolve nothing.
TEST_F(SwiftReferencesTest, TheGrammarHasEveryNodeTypeAndFieldTheResolverReads) {
    // The three lists hold named node types, field names, and literal keywords or punctuation.
    // They are kept by hand, so a name the resolver starts to read has to be added here as well,
    // or a later rename of it would slip past this test.
    testing::expectGrammarNames("swift",
                                {"source_file",
                                 "import_declaration",
                                 "identifier",
                                 "simple_identifier",
                                 "class_declaration",
                                 "protocol_declaration",
                                 "class_body",
                                 "enum_class_body",
                                 "protocol_body",
                                 "inheritance_specifier",
                                 "user_type",
                                 "type_identifier",
                                 "optional_type",
                                 "type_annotation",
                                 "opaque_type",
                                 "existential_type",
                                 "type_parameters",
                                 "function_declaration",
                                 "protocol_function_declaration",
                                 "init_declaration",
                                 "deinit_declaration",
                                 "property_declaration",
                                 "protocol_property_declaration",
                                 "enum_entry",
                                 "modifiers",
                                 "property_modifier",
                                 "attribute",
                                 "lambda_literal",
                                 "lambda_parameter",
                                 "capture_list",
                                 "computed_property",
                                 "subscript_declaration",
                                 "computed_getter",
                                 "computed_setter",
                                 "computed_modify",
                                 "willset_clause",
                                 "didset_clause",
                                 "willset_didset_block",
                                 "call_expression",
                                 "call_suffix",
                                 "navigation_expression",
                                 "navigation_suffix",
                                 "prefix_expression",
                                 "self_expression",
                                 "super_expression",
                                 "postfix_expression",
                                 "try_expression",
                                 "await_expression",
                                 "tuple_expression",
                                 "as_expression",
                                 "assignment",
                                 "control_transfer_statement",
                                 "equality_expression",
                                 "statements",
                                 "if_statement",
                                 "guard_statement",
                                 "while_statement",
                                 "for_statement",
                                 "catch_block",
                                 "switch_entry",
                                 "switch_pattern",
                                 "pattern",
                                 "value_binding_pattern",
                                 "parameter",
                                 "value_argument_label"},
                                {"name", "body", "declaration_kind", "inherits_from", "wrapped", "bound_identifier",
                                 "value", "target", "suffix", "type", "item", "condition", "lhs", "external_name"},
                                {"->", "init", "static", "class", "return", "."});
}

// Proves reuse by altering the stored list and watching the next answer change; comparing two
// equal answers could not tell a reused list from one built again.
TEST_F(SwiftReferencesTest, TheImportListIsBuiltOncePerTree) {
    const testing::SourceProject project(kSwiftProject);
    // This lookup must come first, because the checks below read what it leaves in the memo of the
    // Views.swift tree.
    ASSERT_TRUE(project.definitionsAt("Sources/App/Views.swift", "p.|show()"));
    // Bound by reference so that the replacement below changes the memo the tree itself holds. A
    // copy would take the new list without the next lookup seeing it.
    auto& memo = project.tree("Sources/App/Views.swift").memo();
    // Stops the test here if the entry is missing, since the at() call that follows would throw.
    ASSERT_TRUE(memo.contains("swift.imports"));
    // The cast names the exact stored type and throws on a mismatch, so a change of the list's
    // type in the resolver has to be repeated here and in the replacement below.
    EXPECT_EQ(std::any_cast<std::vector<std::string>>(memo.at("swift.imports")), std::vector<std::string>{"Core"});
    // A stale list in the memo is what the next resolve uses: Core is no
    // longer imported, so Store is ambiguous again.
    memo["swift.imports"] = std::vector<std::string>{};
    // Two rows, for load in Core and in Other, against the single Core row that the site table
    // expects at this same position.
    EXPECT_EQ(project.definitionsAt("Sources/App/Views.swift", "    store.|load()\n    let settings")->size(), 2u);
}

// A file of the largest parsed size made of one deep construct costs heap,
// never the stack.
TEST_F(SwiftReferencesTest, DeeplyNestedFilesNeitherOverflowNorFail) {
    // With this count the nested types case is the largest source: 9 characters to open and 1 to
    // close each class make 1,000,000, plus 8 for the call at the end.
    const int depth = 100'000;
    const struct {
        const char* name;
        std::string source;
        std::string site;
        std::optional<Rows> rows = std::nullopt;
    } cases[] = {
        {"nested parentheses", "let v = " + repeated("(\n", depth) + "Foo()" + repeated(")\n", depth) + "\nv.go()\n",
         "v.|go()"},
        {"nested optional types", "let v: Foo" + repeated("?\n", depth) + " = nil\nv.go()\n", "v.|go()"},
        {"nested types", repeated("class A{\n", depth) + repeated("}", depth) + "\nA.go()\n", "\n|A.go()",
         Rows{{"deep.swift", 1, "A"}}},
        {"a long member chain", "let v = a" + repeated("\n.B", depth) + "\nv.go()\n", "v.|go()"},
        {"nested closures", "let v = " + repeated("{\n", depth) + "Foo()" + repeated("}\n", depth) + "\nv.go()\n",
         "v.|go()"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Built anew on every pass, so the name deep.swift can be reused and one large source is
        // released before the next is loaded.
        const testing::SourceProject project(testing::SourceProject::Files{{"deep.swift", c.source}});
        // Both sides are optional, so a missing answer equals nullopt but differs from an empty
        // list of rows.
        EXPECT_EQ(project.definitionsAt("deep.swift", c.site), c.rows);
    }
}

}  // namespace
}  // namespace tolvan
