#include "TolvanSymbols/lang/typescript/TSReferences.h"

#include <algorithm>
#include <cstring>

#include <gtest/gtest.h>

#include <tree_sitter/api.h>

#include "TolvanSymbols/lang/typescript/TSNames.h"
#include "TolvanSymbols/packs/LanguagePacks.h"
#include "TolvanSymbols/syntax/CompiledPack.h"
#include "tests/TolvanSymbols/BuiltGrammars.h"
#include "tests/TolvanSymbols/lang/SourceProject.h"

namespace tolvan {
namespace {

using testing::SiteCase;
using Rows = std::vector<Definition>;

const testing::SourceProject::Files kTSProject = {
    {"src/base.ts", R"(export class Base {
  save(): void {}
  static create(): Base { return new Base(); }
}
)"},
    {"src/models/user.ts", R"(import { Base } from '../base';
import { Profile } from './profile';
export class User extends Base {
  profile: Profile;
  constructor(public name: string) { super(); }
  greet(): string { return super.save(); }
  load() { this.greet(); }
}
export function makeUser(): User { return new User('x'); }
export const DEFAULT_NAME = 'x';
)"},
    {"src/models/profile.ts", R"(export interface Profile {
  avatar: string;
  update(): void;
}
)"},
    {"src/widget.ts", R"(class Widget {
  render() {}
}
export default Widget;
)"},
    {"src/store.ts", "export class Store { count = 0; }\n"},
    {"src/util.js", "function helper() {}\nmodule.exports = { helper };\n"},
    {"src/app.ts", R"(import { User, makeUser, DEFAULT_NAME } from './models/user';
import * as models from './models/user';
import Widget from './widget';
import { Store as S } from './store';
const util = require('./util');
export function main(u: User, names: string[]) {
  const user = new User('a');
  user.profile.update();
  u.greet();
  const p: models.User = u;
  p.load();
  for (const User of names) { User.length; }
  for (const myUser of names) { User.create(); }
  for (const [a, { b: User }] of names) { User.valueOf(); }
  Widget.render();
  util.helper();
  const s = new S();
  s.count;
  makeUser();
  return DEFAULT_NAME;
}
)"},
    {"src/view.tsx", R"(import { Button } from './button';
const Local = () => null;
export function View() {
  const Inner = () => null;
  return <div><Button /><Local /><Inner /></div>;
}
)"},
    {"src/button.tsx", "export function Button() { return null; }\n"},
    {"src/comp.js", R"(export default {
  data() { return { count: 0 }; },
  methods: {
    inc() { this.count++; this.reset(); },
    reset() {},
  },
};
)"},
};

class TSReferencesTest : public ::testing::Test {
protected:
    testing::RegisteredGrammars grammars{"typescript", "tsx", "javascript"};
};

TEST_F(TSReferencesTest, ReferenceSitesLeadToTheirDefinitions) {
    const testing::SourceProject project(kTSProject);
    const std::vector<SiteCase> cases = {
        {"src/app.ts", "from './mo|dels/user';\nimport *", Rows{{"src/models/user.ts", 1, ""}}},
        {"src/app.ts", "new U|ser('a')", Rows{{"src/models/user.ts", 3, "User"}}},
        {"src/app.ts", "user.profile.up|date()", Rows{{"src/models/profile.ts", 3, "update"}}},
        {"src/app.ts", "user.pro|file.update()", Rows{{"src/models/user.ts", 4, "profile"}}},
        {"src/app.ts", "u.gr|eet()", Rows{{"src/models/user.ts", 6, "greet"}}},
        {"src/app.ts", "models.U|ser = u", Rows{{"src/models/user.ts", 3, "User"}}},
        // The namespace itself is its import.
        {"src/app.ts", "mod|els.User = u", Rows{{"src/app.ts", 2, "models"}}},
        {"src/app.ts", "p.lo|ad()", Rows{{"src/models/user.ts", 7, "load"}}},
        // A loop variable shadows the imported class only when the loop binds it.
        {"src/app.ts", "{ Us|er.length; }", Rows{{"src/app.ts", 12, "User"}}},
        {"src/app.ts", "{ Us|er.create(); }", Rows{{"src/models/user.ts", 3, "User"}}},
        {"src/app.ts", "User.cre|ate(); }", Rows{{"src/base.ts", 3, "create"}}},
        {"src/app.ts", "{ Us|er.valueOf(); }", Rows{{"src/app.ts", 14, "User"}}},
        // A default import names the class the module exports as default.
        {"src/app.ts", "Wid|get.render()", Rows{{"src/widget.ts", 1, "Widget"}}},
        {"src/app.ts", "Widget.ren|der()", Rows{{"src/widget.ts", 2, "render"}}},
        // A require binding with no default class answers the module's file.
        {"src/app.ts", "ut|il.helper()", Rows{{"src/util.js", 1, ""}}},
        {"src/app.ts", "import { Store as |S }", Rows{{"src/store.ts", 1, "Store"}}},
        {"src/app.ts", "import { St|ore as S }", Rows{{"src/store.ts", 1, "Store"}}},
        {"src/app.ts", "s.co|unt", Rows{{"src/store.ts", 1, "count"}}},
        // Imported functions and constants are the module's own declarations.
        {"src/app.ts", "make|User();", Rows{{"src/models/user.ts", 9, "makeUser"}}},
        {"src/app.ts", "return DEFAULT|_NAME", Rows{{"src/models/user.ts", 10, "DEFAULT_NAME"}}},
        {"src/models/user.ts", "extends Ba|se {", Rows{{"src/base.ts", 1, "Base"}}},
        {"src/models/user.ts", "class Us|er extends", std::nullopt},
        {"src/models/user.ts", "super.sa|ve()", Rows{{"src/base.ts", 2, "save"}}},
        {"src/models/user.ts", "this.gr|eet()", Rows{{"src/models/user.ts", 6, "greet"}}},
        {"src/models/user.ts", "profile: Pro|file;", Rows{{"src/models/profile.ts", 1, "Profile"}}},
        {"src/view.tsx", "<Butt|on />", Rows{{"src/button.tsx", 1, "Button"}}},
        {"src/view.tsx", "<Loc|al />", Rows{{"src/view.tsx", 2, "Local"}}},
        // A component declared inside the function is where it is bound.
        {"src/view.tsx", "<Inn|er />", Rows{{"src/view.tsx", 4, "Inner"}}},
        {"src/comp.js", "this.res|et()", Rows{{"src/comp.js", 5, "reset"}}},
        {"src/comp.js", "this.cou|nt++", Rows{{"src/comp.js", 2, "count"}}},
    };
    testing::expectSites(project, cases);
}

TEST_F(TSReferencesTest, CallKindsAndInheritedLookups) {
    const testing::SourceProject project(kTSProject);
    const TypeRef user{
        .name = "User", .module = "src/models/user", .exact = true, .within = false, .file = "src/models/user.ts"};
    const struct {
        const char* site;
        Resolution expected;
    } cases[] = {
        {"this.gr|eet()", Resolution{Resolution::Member{{user}, "greet", {SymbolKind::Method, SymbolKind::Property}}}},
        {"super.sa|ve()",
         Resolution{Resolution::Inherited{{user}, "save", {SymbolKind::Method, SymbolKind::Property}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.site);
        EXPECT_EQ(project.resolutionAt("src/models/user.ts", c.site), c.expected);
    }
    // Read without a call, a property may be of any kind.
    const auto read = project.resolutionAt("src/app.ts", "s.co|unt");
    ASSERT_TRUE(read);
    EXPECT_TRUE(std::get<Resolution::Member>(read->value).kinds.empty());
}

TEST_F(TSReferencesTest, TemplateNamesFindComponentsByTheirFoldedKey) {
    const testing::SourceProject project(testing::SourceProject::Files{
        {"src/Page.js", R"(import MyButton from './MyButton';
import DatePicker from './DatePicker';
export default {
  components: { MyButton, 'date-picker': DatePicker, Lazy: () => import('./Lazy.vue') },
};
)"},
        {"src/MyButton.js", "export default class MyButton {}\n"},
        {"src/DatePicker.js", "export const picker = 1;\n"},
        {"src/Lazy.vue", "<template><b/></template>\n"},
    });
    const SyntaxTree& page = project.tree("src/Page.js");
    const ReferenceResolver& resolver = *page.pack().references;
    const struct {
        const char* name;
        Rows rows;
    } cases[] = {
        {"my-button", {{"src/MyButton.js", 1, "MyButton"}}},
        {"MyButton", {{"src/MyButton.js", 1, "MyButton"}}},
        // DatePicker is not the module's default: the module's file answers.
        {"date_picker", {{"src/DatePicker.js", 1, ""}}},
        {"lazy", {{"src/Lazy.vue", 1, ""}}},
        {"Unknown", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto resolution = resolver.resolveName(page, c.name, "src/Page.js", project.table);
        const Rows rows = resolution ? DefinitionEngine::definitions(*resolution, project.table, false) : Rows{};
        EXPECT_EQ(rows, c.rows);
    }
}

TEST_F(TSReferencesTest, TheNamesRecordIsBuiltOncePerTree) {
    const testing::SourceProject project(kTSProject);
    SyntaxTree& tree = project.tree("src/app.ts");
    const TSNames& first = TSReferences::names(tree, "src/app.ts");
    EXPECT_TRUE(first.values.contains("main"));
    EXPECT_EQ(first.namespaces.at("models").module, "src/models/user");
    EXPECT_EQ(&TSReferences::names(tree, "elsewhere.ts"), &first);
    tree.memo()["ts.names"] = 42;  // an entry of another type is replaced
    EXPECT_EQ(TSReferences::names(tree, "src/app.ts").module, "src/app");
}

// Types nest as deep as the source does; neither the facts nor a resolution
// may need a stack frame per level.
TEST_F(TSReferencesTest, DeeplyNestedTypesAndExpressionsNeedNoDeepStack) {
    const int depth = 100'000;
    // One bracket a line: a file of long lines is not parsed at all.
    auto nested = [&](const char* inner) {
        std::string text;
        for (int i = 0; i < depth; ++i) text += "(\n";
        text += inner;
        for (int i = 0; i < depth; ++i) text += ")\n";
        return text;
    };
    const std::string alias = "type Deep = " + nested("A | B") + ";\n";
    const std::string call = "const v = " + nested("x") + ";\n";
    const testing::SourceProject project(testing::SourceProject::Files{{"src/deep.ts", alias + call + "v.size;\n"}});
    const FileFacts& facts = project.facts("src/deep.ts");
    ASSERT_FALSE(facts.types.empty());
    EXPECT_EQ(facts.types.back().name, "(module)");
    const TypeFacts& deep = facts.types.front();
    EXPECT_EQ(deep.name, "Deep");
    ASSERT_EQ(deep.supers.size(), 2u);
    EXPECT_EQ(deep.supers[1].name, "B");
    EXPECT_EQ(project.resolutionAt("src/deep.ts", "v.si|ze"), std::nullopt);
}

// A constant declared with a type has that type's members, whatever its
// object literal holds; a TypeScript class's assignment to a field its base
// declares is the base's field; `X.prototype` has X's members.
TEST_F(TSReferencesTest, DeclaredTypesOfConstantsInheritedFieldsAndPrototypes) {
    const testing::SourceProject project(testing::SourceProject::Files{
        {"src/scheduler.ts",
         R"(export interface IntervalProvider { clearInterval: (h: number) => void; delegate: number }
export const intervalProvider: IntervalProvider = {
  clearInterval(handle) {},
  delegate: 0,
};
export const plain = { delegate: 1 };
export class Base {
  public active: boolean = false;
  flush() {}
}
export class Asap extends Base {
  run() { this.active = false; this.seen = true; }
  seen = false;
  flushAll: typeof Asap.prototype.flush;
}
)"},
        {"src/use.ts", R"(import { intervalProvider, plain } from './scheduler';
intervalProvider.clearInterval(1);
intervalProvider.delegate = 0;
plain.delegate;
)"}});
    const Rows declared{{"src/scheduler.ts", 1, "clearInterval"}};
    const std::vector<SiteCase> cases = {
        {"src/use.ts", "intervalProvider.clearI|nterval(1);", declared},
        {"src/use.ts", "intervalProvider.dele|gate = 0;", Rows{{"src/scheduler.ts", 1, "delegate"}}},
        // without a declared type, the literal's key
        {"src/use.ts", "plain.dele|gate;", Rows{{"src/scheduler.ts", 6, "delegate"}}},
        {"src/scheduler.ts", "this.act|ive = false;", Rows{{"src/scheduler.ts", 8, "active"}}},
        // a field declared below the method that assigns it
        {"src/scheduler.ts", "this.se|en = true;", Rows{{"src/scheduler.ts", 13, "seen"}}},
        {"src/scheduler.ts", "Asap.prototype.fl|ush;", Rows{{"src/scheduler.ts", 9, "flush"}}},
    };
    testing::expectSites(project, cases);
}

// What modules export under other shapes: a default re-exported under a
// name, a default that is an object literal, a namespace declared with
// `namespace`, and a whole module re-exported as one name (which the server
// leaves at the import that binds it).
TEST_F(TSReferencesTest, DefaultsNamespacesAndModulesExportedAsOneName) {
    const testing::SourceProject project(
        testing::SourceProject::Files{{"src/be.ts", R"(const x = 1;
export default function () {
  return x;
}
)"},
                                      {"src/bench.ts", R"(const suite = 1;
export default {
  suites: [suite],
};
)"},
                                      {"src/util.ts", R"(export namespace util {
  export function assert(): void {}
  export type Shape = { a: number };
}
)"},
                                      {"src/external.ts", R"(export function string(): void {}
)"},
                                      {"src/index.ts", R"(import * as z from "./external";
export { z };
export * as y from "./external";
export { default as be } from "./be";
)"},
                                      {"src/use.ts", R"(import bench from "./bench";
import { util } from "./util";
import { z, y, be } from "./index";
namespace local {
  export interface Error { code: number }
}
export interface Wrapped extends local.Error {}
bench.suites;
util.assert();
z.string();
y.string();
be();
)"}});
    const std::vector<SiteCase> cases = {
        {"src/index.ts", "{ default as b|e }", Rows{{"src/be.ts", 2, "(default)"}}},
        {"src/use.ts", "be|nch.suites;", Rows{{"src/bench.ts", 2, "(default)"}}},
        {"src/use.ts", "ut|il.assert();", Rows{{"src/util.ts", 1, "util"}}},
        {"src/use.ts", "extends lo|cal.Error", Rows{{"src/use.ts", 4, "local"}}},
        {"src/use.ts", "|z.string();", Rows{{"src/use.ts", 3, "z"}}},
        {"src/use.ts", "|y.string();", Rows{{"src/use.ts", 3, "y"}}},
    };
    testing::expectSites(project, cases);
}

// A grammar update that renames a node type or field the resolver reads
// must fail here rather than quietly resolve nothing.
TEST_F(TSReferencesTest, TheGrammarsKnowEveryNodeTypeAndFieldTheResolverReads) {
    // Which grammars must know the name: t typescript, x tsx, j javascript.
    const struct {
        const char* name;
        const char* in;
    } types[] = {
        {"program", "txj"},
        {"import_statement", "txj"},
        {"import_clause", "txj"},
        {"named_imports", "txj"},
        {"import_specifier", "txj"},
        {"namespace_import", "txj"},
        {"lexical_declaration", "txj"},
        {"variable_declaration", "txj"},
        {"variable_declarator", "txj"},
        {"identifier", "txj"},
        {"object_pattern", "txj"},
        {"shorthand_property_identifier_pattern", "txj"},
        {"pair_pattern", "txj"},
        {"class_declaration", "txj"},
        {"class", "txj"},
        {"function_declaration", "txj"},
        {"generator_function_declaration", "txj"},
        {"function_expression", "txj"},
        {"arrow_function", "txj"},
        {"method_definition", "txj"},
        {"generator_function", "txj"},
        {"pair", "txj"},
        {"object", "txj"},
        {"shorthand_property_identifier", "txj"},
        {"string", "txj"},
        {"string_fragment", "txj"},
        {"call_expression", "txj"},
        {"import", "txj"},
        {"member_expression", "txj"},
        {"new_expression", "txj"},
        {"export_statement", "txj"},
        {"expression_statement", "txj"},
        {"assignment_expression", "txj"},
        {"this", "txj"},
        {"super", "txj"},
        {"class_heritage", "txj"},
        {"decorator", "txj"},
        {"arguments", "txj"},
        {"array", "txj"},
        {"return_statement", "txj"},
        {"parenthesized_expression", "txj"},
        {"property_identifier", "txj"},
        {"private_property_identifier", "txj"},
        {"statement_block", "txj"},
        {"switch_body", "txj"},
        {"for_in_statement", "txj"},
        {"catch_clause", "txj"},
        {"array_pattern", "txj"},
        {"assignment_pattern", "txj"},
        {"object_assignment_pattern", "txj"},
        {"rest_pattern", "txj"},
        {"await_expression", "txj"},
        {"field_definition", "j"},
        {"jsx_opening_element", "xj"},
        {"jsx_closing_element", "xj"},
        {"jsx_self_closing_element", "xj"},
        {"type_assertion", "t"},
        {"abstract_class_declaration", "tx"},
        {"interface_declaration", "tx"},
        {"enum_declaration", "tx"},
        {"type_alias_declaration", "tx"},
        {"type_annotation", "tx"},
        {"parenthesized_type", "tx"},
        {"union_type", "tx"},
        {"intersection_type", "tx"},
        {"readonly_type", "tx"},
        {"type_identifier", "tx"},
        {"nested_type_identifier", "tx"},
        {"generic_type", "tx"},
        {"type_arguments", "tx"},
        {"object_type", "tx"},
        {"extends_clause", "tx"},
        {"implements_clause", "tx"},
        {"extends_type_clause", "tx"},
        {"method_signature", "tx"},
        {"abstract_method_signature", "tx"},
        {"public_field_definition", "tx"},
        {"property_signature", "tx"},
        {"enum_assignment", "tx"},
        {"required_parameter", "tx"},
        {"optional_parameter", "tx"},
        {"accessibility_modifier", "tx"},
        {"as_expression", "tx"},
        {"satisfies_expression", "tx"},
        {"non_null_expression", "tx"},
        {"enum_body", "tx"},
        {"array_type", "tx"},
        {"function_signature", "tx"},
        {"function_type", "tx"},
        {"formal_parameters", "tx"},
        {"comment", "txj"},
    };
    const struct {
        const char* name;
        const char* in;
    } fields[] = {
        {"source", "txj"},        {"name", "txj"},       {"alias", "txj"},       {"value", "txj"},
        {"key", "txj"},           {"function", "txj"},   {"arguments", "txj"},   {"body", "txj"},
        {"parameters", "txj"},    {"parameter", "txj"},  {"left", "txj"},        {"right", "txj"},
        {"object", "txj"},        {"property", "txj"},   {"constructor", "txj"}, {"declaration", "txj"},
        {"operator", "txj"},      {"return_type", "tx"}, {"pattern", "tx"},      {"type", "tx"},
        {"type_arguments", "tx"},
    };
    const struct {
        const char* id;
        char letter;
    } grammarIds[] = {{"typescript", 't'}, {"tsx", 'x'}, {"javascript", 'j'}};
    for (const auto& grammar : grammarIds) {
        SCOPED_TRACE(grammar.id);
        const auto compiled = CompiledPack::compiled(*LanguagePacks::pack(grammar.id));
        ASSERT_NE(compiled, nullptr);
        const TSLanguage* language = compiled->language();
        for (const auto& t : types) {
            if (std::string_view(t.in).find(grammar.letter) == std::string_view::npos) continue;
            EXPECT_NE(
                ts_language_symbol_for_name(language, t.name, static_cast<std::uint32_t>(std::strlen(t.name)), true), 0)
                << t.name;
        }
        for (const auto& f : fields) {
            if (std::string_view(f.in).find(grammar.letter) == std::string_view::npos) continue;
            EXPECT_NE(ts_language_field_id_for_name(language, f.name, static_cast<std::uint32_t>(std::strlen(f.name))),
                      0)
                << f.name;
        }
    }
}

// An interface of three generic call signatures in a row, each on its own
// line, is an error to the grammar that swallows what follows; the
// declarations after it are still found, from the file itself and from the
// files that import them, and the interface keeps its name.
TEST_F(TSReferencesTest, DeclarationsAfterASwallowingErrorAreFound) {
    const testing::SourceProject project(testing::SourceProject::Files{
        {"src/env.ts", "export interface Env { name: string }\n"},
        {"src/types.ts", R"(import { Env } from './env';
export interface Handler<E extends Env = Env> {
  <E2 extends Env = E>(a: E2): void
  <E2 extends Env = E>(b: E2): void
  <E2 extends Env = E>(c: E2): void
}
export type After = string
export function later(): After { return 'x' }
export class Store {
  get(): After { return 'y' }
}
)"},
        {"src/app.ts", R"(import { After, later, Store, Handler } from './types';
const a: After = later();
new Store().get();
let h: Handler;
)"},
    });
    const std::vector<SiteCase> cases = {
        {"src/app.ts", "const a: Af|ter", Rows{{"src/types.ts", 7, "After"}}},
        {"src/app.ts", "= lat|er();", Rows{{"src/types.ts", 8, "later"}}},
        {"src/app.ts", "new Sto|re()", Rows{{"src/types.ts", 9, "Store"}}},
        {"src/app.ts", "new Store().g|et()", Rows{{"src/types.ts", 10, "get"}}},
        {"src/app.ts", "let h: Hand|ler", Rows{{"src/types.ts", 2, "Handler"}}},
        {"src/types.ts", "later(): Af|ter {", Rows{{"src/types.ts", 7, "After"}}},
        {"src/types.ts", "get(): Af|ter {", Rows{{"src/types.ts", 7, "After"}}},
        {"src/types.ts", "<E extends En|v = Env>", Rows{{"src/env.ts", 1, "Env"}}},
    };
    testing::expectSites(project, cases);
}

// A tag in lower case is an element of the JSX namespace's intrinsic
// elements, never a component exported under the same name; and a type a
// block declares is that block's, whichever other block declares one of
// the same name.
TEST_F(TSReferencesTest, IntrinsicTagsAndBlockTypesAreTheirOwnDeclarations) {
    const testing::SourceProject project(testing::SourceProject::Files{
        {"src/jsx.d.ts", R"(declare global {
  namespace JSX {
    interface IntrinsicElements {
      button: { onClick?: () => void }
      div: {}
    }
  }
}
export {}
)"},
        {"src/button.tsx", "export function button() { return null; }\nexport function Button() { return null; }\n"},
        {"src/view.tsx", R"(import { button, Button } from './button';
export function View() {
  return <div><button onClick={() => button()}>x</button><Button /></div>;
}
)"},
        {"src/check.test.ts", R"(describe('a', () => {
  type Expected = { a: string }
  const x: Expected = { a: '' }
})
describe('b', () => {
  type Expected = { b: number }
  const y: Expected = { b: 1 }
  it('inner', () => {
    const z: Expected = { b: 2 }
  })
})
type Expected = boolean
const w: Expected = true
)"},
    });
    const std::vector<SiteCase> cases = {
        {"src/view.tsx", "<but|ton onClick", Rows{{"src/jsx.d.ts", 4, "button"}}},
        {"src/view.tsx", "</but|ton>", Rows{{"src/jsx.d.ts", 4, "button"}}},
        {"src/view.tsx", "<d|iv>", Rows{{"src/jsx.d.ts", 5, "div"}}},
        {"src/view.tsx", "<Butt|on />", Rows{{"src/button.tsx", 2, "Button"}}},
        {"src/view.tsx", "=> butt|on()", Rows{{"src/button.tsx", 1, "button"}}},
        {"src/check.test.ts", "const x: Exp|ected", Rows{{"src/check.test.ts", 2, "Expected"}}},
        {"src/check.test.ts", "const y: Exp|ected", Rows{{"src/check.test.ts", 6, "Expected"}}},
        {"src/check.test.ts", "const z: Exp|ected", Rows{{"src/check.test.ts", 6, "Expected"}}},
        {"src/check.test.ts", "const w: Exp|ected", Rows{{"src/check.test.ts", 12, "Expected"}}},
    };
    testing::expectSites(project, cases);
    // Without a declaration of the intrinsic elements in the project, a
    // lower-case tag answers nothing rather than the component, and each
    // attribute of one is its own declaration rather than a prop of the
    // same name elsewhere.
    const testing::SourceProject bare(testing::SourceProject::Files{
        {"src/button.tsx", "export function button() { return null; }\n"},
        {"src/view.tsx", "export const v = <button>x</button>;\n"},
        {"src/icon.tsx", R"(export function Icon(props: { className?: string; points?: string }) {
  return (
    <svg className={props.className} data-size="2">
      <polygon points="1 2 3" />
    </svg>
  );
}
)"},
    });
    testing::expectSites(bare, {
                                   {"src/view.tsx", "<but|ton>", Rows{}},
                                   {"src/icon.tsx", "<svg classN|ame=", Rows{{"src/icon.tsx", 3, "className"}}},
                                   {"src/icon.tsx", "data-si|ze=", Rows{{"src/icon.tsx", 3, "data-size"}}},
                                   {"src/icon.tsx", "<polygon poin|ts=", Rows{{"src/icon.tsx", 4, "points"}}},
                               });
    // With them declared, an attribute is no declaration of its own.
    const auto declared = project.definitionsAt("src/view.tsx", "<button onCl|ick=");
    EXPECT_TRUE(!declared || std::find(declared->begin(), declared->end(), Definition{"src/view.tsx", 3, "onClick"}) ==
                                 declared->end());
}

// An attribute of a component's element is the member of that name of the
// props its first parameter declares (a function or a constant holding an
// arrow function, imported or the file's own), also where the props are
// written in place; a component declared in a block is left alone.
TEST_F(TSReferencesTest, AComponentsAttributesAreMembersOfItsProps) {
    const testing::SourceProject project(testing::SourceProject::Files{
        {"src/props.ts", R"(export interface PropsBase {
  mode?: string;
  required?: boolean;
}
export type PickerProps = PropsBase & ({ mode: "single"; picked: Date } | { mode?: undefined });
)"},
        {"src/Picker.tsx", R"(import type { PickerProps } from "./props";
export function Picker(props: PickerProps) {
  return null;
}
)"},
        {"src/Card.tsx", R"(import type { PropsBase } from "./props";
export const Card = ({ mode }: PropsBase) => null;
export const Badge = (props: { label: string }) => null;
)"},
        {"src/app.tsx", R"(import { Picker } from "./Picker";
import { Card, Badge } from "./Card";
import type { PropsBase } from "./props";
function Own(props: PropsBase) {
  return null;
}
export const a = <Picker mode="single" required />;
export const b = <Card mode="x"><Badge label="y" /></Card>;
export const c = <Own required={false} />;
export function View() {
  const Inner = (props: PropsBase) => null;
  return <Inner mode="z" />;
}
)"},
    });
    const struct {
        const char* site;
        std::optional<Definition> first;
    } cases[] = {
        {"<Picker mo|de=", Definition{"src/props.ts", 2, "mode"}},
        {"requi|red />", Definition{"src/props.ts", 3, "required"}},
        {"<Card mo|de=", Definition{"src/props.ts", 2, "mode"}},
        {"<Own requi|red=", Definition{"src/props.ts", 3, "required"}},
        {"<Badge lab|el=", Definition{"src/Card.tsx", 3, "label"}},
        {"<Inner mo|de=", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.site);
        const auto rows = project.definitionsAt("src/app.tsx", c.site);
        if (!c.first) {
            EXPECT_TRUE(!rows || rows->empty());
            continue;
        }
        ASSERT_TRUE(rows && !rows->empty());
        EXPECT_EQ(rows->front(), *c.first);
    }
}

// Props that join the JSX namespace's intrinsic elements, in a root that
// declares no such namespace, are unknown as a whole: each attribute of the
// component's element is its own declaration, whether the tag names the
// component or reaches it as a member; props without that join keep their
// members, through a member tag too.
TEST_F(TSReferencesTest, AttributesOfPropsJoiningUnknownIntrinsicsAreTheirOwn) {
    const testing::SourceProject project(testing::SourceProject::Files{
        {"src/Month.tsx", R"(export function Month(
  props: {
    calendarMonth: number;
  } & JSX.IntrinsicElements["div"]
) {
  return null;
}
export function Label(props: JSX.IntrinsicElements["span"]) {
  return null;
}
export function Plain(props: { shown: boolean }) {
  return null;
}
export interface FrameBase {
  shown: boolean;
}
export function Frame(props: FrameBase & { wrapper?: JSX.IntrinsicElements["div"] }) {
  return null;
}
)"},
        {"src/Nav.tsx", R"(export interface NavProps {
  calendarMonth?: number;
}
export function Nav(props: NavProps) {
  return null;
}
)"},
        {"src/all.ts", R"(import { Month, Label } from "./Month";
import { Nav } from "./Nav";
export const all = { Month, Label, Nav };
)"},
        {"src/app.tsx", R"(import { Month, Label, Frame } from "./Month";
import { all } from "./all";
export const a = <Month calendarMonth={1} className="m" />;
export const b = <Label role="status" />;
export const c = <all.Month calendarMonth={2} />;
export const d = <all.Label role="x" />;
export const e = <all.Nav calendarMonth={3} />;
export const f = <Frame shown />;
)"},
    });
    const struct {
        const char* site;
        Definition first;
    } cases[] = {
        {"<Month calendar|Month={1}", Definition{"src/app.tsx", 3, "calendarMonth"}},
        {"class|Name=\"m\"", Definition{"src/app.tsx", 3, "className"}},
        {"<Label ro|le=", Definition{"src/app.tsx", 4, "role"}},
        {"<all.Month calendar|Month", Definition{"src/app.tsx", 5, "calendarMonth"}},
        {"<all.Label ro|le=", Definition{"src/app.tsx", 6, "role"}},
        {"<all.Nav calendar|Month", Definition{"src/Nav.tsx", 2, "calendarMonth"}},
        // a member typed by the intrinsic elements leaves the props known
        {"<Frame sho|wn", Definition{"src/Month.tsx", 15, "shown"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.site);
        const auto rows = project.definitionsAt("src/app.tsx", c.site);
        if (!rows || rows->empty()) {
            ADD_FAILURE() << "no answer";
            continue;
        }
        EXPECT_EQ(rows->front(), c.first);
    }
}

// A component declared inside a function (a callback's own constant, a
// destructured parameter) is where it is bound, in JSX and TSX; a
// module-level one of the same name elsewhere is what a search by name
// would find.
TEST_F(TSReferencesTest, AComponentLocalToAFunctionIsItsOwnBinding) {
    const testing::SourceProject project(testing::SourceProject::Files{
        {"src/head.tsx", "export const Head = () => <h2/>;\nexport const Icon = () => <i/>;\n"},
        {"src/page.jsx", R"(export function Page({ Icon }) {
  return [1].map(() => {
    const Head = () => <h1/>;
    return <Head><Icon/></Head>;
  });
}
)"},
        {"src/page.tsx", R"(export function Page() {
  const Head = () => <h1/>;
  return <Head/>;
}
)"},
    });
    const std::vector<SiteCase> cases = {
        {"src/page.jsx", "return <He|ad>", Rows{{"src/page.jsx", 3, "Head"}}},
        {"src/page.jsx", "</He|ad>", Rows{{"src/page.jsx", 3, "Head"}}},
        {"src/page.jsx", "<Ic|on/>", Rows{{"src/page.jsx", 1, "Icon"}}},
        {"src/page.tsx", "<He|ad/>", Rows{{"src/page.tsx", 2, "Head"}}},
    };
    testing::expectSites(project, cases);
}

}  // namespace
// A component function or class that an enclosing block declares (a test
// suite's callback declaring what its tests render) is where it is bound,
// for an element in a nested callback too; a module-level component of the
// same name elsewhere is not it, and one outside the block still is.
TEST_F(TSReferencesTest, AComponentAnEnclosingBlockDeclaresIsWhereItIsBound) {
    const testing::SourceProject project(testing::SourceProject::Files{
        {"src/card.tsx", "export function Card() { return null; }\nexport function Badge() { return null; }\n"},
        {"src/view.test.tsx", R"(import { Card, Badge } from './card';
describe('cards', () => {
  function Card({ name }: { name: string }) {
    return <div>{name}</div>;
  }
  class Badge extends Component {}
  test('one', async () => {
    render(
      <>
        <Card name="a" />
      </>,
    );
  });
  test('two', () => {
    render(<Badge />);
    render(<Card name="b"></Card>);
  });
});
export const outside = <Card name="c" />;
)"},
    });
    const std::vector<SiteCase> cases = {
        {"src/view.test.tsx", "<Ca|rd name=\"a\"", Rows{{"src/view.test.tsx", 3, "Card"}}},
        {"src/view.test.tsx", "<Ba|dge />", Rows{{"src/view.test.tsx", 6, "Badge"}}},
        {"src/view.test.tsx", "<Ca|rd name=\"b\">", Rows{{"src/view.test.tsx", 3, "Card"}}},
        {"src/view.test.tsx", "</Ca|rd>", Rows{{"src/view.test.tsx", 3, "Card"}}},
        {"src/view.test.tsx", "<Ca|rd name=\"c\"", Rows{{"src/card.tsx", 1, "Card"}}},
    };
    testing::expectSites(project, cases);
}

}  // namespace tolvan
