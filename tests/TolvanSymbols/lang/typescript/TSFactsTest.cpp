/*
 * Checks what is read out of TypeScript and JavaScript sources, first as raw facts and then as
 * answers to definition questions. The first three tests put a small source in a SourceProject,
 * take the facts of that file and compare them with expected tables; the last two ask for
 * definitions at marked spots through expectSites. Line numbers in the tables count from the text
 * right after the opening of each raw string, so a line inserted in a source shifts the expected
 * numbers below it. Order matters too: declared types and registration sites are listed from the
 * end of the source to its start, while a class's members follow the source.
 */
#include "TolvanSymbols/lang/typescript/TSFacts.h"

#include <gtest/gtest.h>

#include "tests/TolvanSymbols/BuiltGrammars.h"
#include "tests/TolvanSymbols/lang/SourceProject.h"

namespace tolvan {
namespace {

using K = SymbolKind;
using Rows = std::vector<Definition>;

// A name declared in the file `path` (module `module`).
TypeRef here(const char* name, const char* module, const char* path) {
    // The tests also use this for names the file only mentions, such as X or Service in foo.ts:
    // with no import to follow, the reference points at the file itself and `within` stays false.
    return TypeRef{.name = name, .module = module, .exact = true, .within = false, .file = path};
}
// A name of a module mapped inside the root, seen from a file of `twin`.
TypeRef imported(const char* name, const char* module, const char* twin) {
    // The module path has no extension, so the twin supplies it: "src/base" with ".ts" gives the
    // file "src/base.ts".
    return TypeRef{.name = name, .module = module, .exact = true, .within = true, .file = std::string(module) + twin};
}
// The defaults describe an instance member with no type reference. That is also what a member
// typed by a primitive looks like: `p: string` in the interface below expects an empty list.
MemberFacts member(const char* name, K kind, std::int64_t line, bool isStatic = false, std::vector<TypeRef> type = {}) {
    return MemberFacts{name, kind, line, isStatic, std::move(type)};
}

class TSFactsTest : public ::testing::Test {
protected:
    // As a fixture member this is built before each test body runs and destroyed after the body's
    // local project is gone, so the grammars stay registered for the project's whole life.
    testing::RegisteredGrammars grammars{"typescript", "tsx", "javascript"};
};

TEST_F(TSFactsTest, DeclarationsWithTheirHeritageMembersAndModuleValues) {
    // The source has near misses beside what counts. `plain` has no modifier, so unlike `svc` and
    // `id` it is no property; `lazy` and `other` are only assigned; `d` comes from a destructuring
    // pattern and `inner` is nested, so neither is a module value.
    const testing::SourceProject project(testing::SourceProject::Files{{"src/foo.ts", R"(import { Base } from './base';
export class Foo extends Base implements I, J {
  static x: X;
  y = new Bar();
  constructor(private svc: Service, readonly id: Id, plain: P) {
    this.cache = new Cache();
    const f = () => { this.lazy = new Lazy(); };
  }
  run(): Promise<R> { this.other = new Other(); return null; }
  cache: Cache2;
}
interface I extends A, B { m(): R; p: string; }
enum E { A, B = 2 }
type T1 = { a: number };
type T2 = V | (W & X);
type T3 = string;
abstract class Abs { abstract go(): void; }
export function f(): R { function inner() {} }
const a = 1, { d } = o;
export default Foo;
)"}});
    auto L = [](const char* name) { return here(name, "src/foo", "src/foo.ts"); };
    const FileFacts& facts = project.facts("src/foo.ts");
    const std::vector<TypeFacts> types = {
        {"(default)", "src/foo", K::Type, 0, {L("Foo")}, {}, {}},
        {"Abs", "src/foo", K::Class, 17, {}, {}, {member("go", K::Method, 17)}},
        {"T3", "src/foo", K::Type, 16, {}, {}, {}},
        {"T2", "src/foo", K::Type, 15, {L("V"), L("W"), L("X")}, {}, {}},
        {"T1", "src/foo", K::Type, 14, {}, {}, {member("a", K::Property, 14)}},
        {"E", "src/foo", K::Enum, 13, {}, {}, {member("A", K::Constant, 13, true), member("B", K::Constant, 13, true)}},
        {"I",
         "src/foo",
         K::Interface,
         12,
         {L("A"), L("B")},
         {},
         {member("m", K::Method, 12, false, {L("R")}), member("p", K::Property, 12)}},
        {"Foo",
         "src/foo",
         K::Class,
         2,
         {imported("Base", "src/base", ".ts")},
         {L("I"), L("J")},
         {member("x", K::Property, 3, true, {L("X")}), member("y", K::Property, 4, false, {L("Bar")}),
          member("constructor", K::Method, 5), member("svc", K::Property, 5, false, {L("Service")}),
          // a field the class assigns but does not declare is its base's
          member("id", K::Property, 5, false, {L("Id")}), member("run", K::Method, 9, false, {L("R")}),
          member("cache", K::Property, 10, false, {L("Cache2")})}},
        // The module-level values again, under a name that carries the module's.
        {"(exports) foo",
         "src/foo",
         K::Type,
         0,
         {},
         {},
         {member("a", K::Constant, 19), member("f", K::Function, 18, false, {L("R")})}},
        {"(module)",
         "src/foo",
         K::Type,
         0,
         {},
         {},
         {member("a", K::Constant, 19), member("f", K::Function, 18, false, {L("R")})}},
    };
    // A fatal check, because the loop indexes both lists by the same position and would run past
    // the shorter one.
    ASSERT_EQ(facts.types.size(), types.size());
    for (std::size_t i = 0; i < types.size(); ++i) {
        SCOPED_TRACE(types[i].name);
        EXPECT_EQ(facts.types[i], types[i]);
    }
    EXPECT_EQ(facts.functions, (std::vector<MemberFacts>{member("f", K::Function, 18, false, {L("R")}),
                                                         member("inner", K::Function, 18)}));
    EXPECT_TRUE(facts.registrations.empty());
}

TEST_F(TSFactsTest, ComponentOptionsStoresAndTagRegistrations) {
    const testing::SourceProject project(testing::SourceProject::Files{{"src/comp.js", R"(import Mixin1 from './m1';
import { Mixin2 } from './m2';
const Local = {};
export default {
  name: 'x',
  mixins: [Mixin1, Mixin2, Local],
  props: ['a', 'b'],
  data() { return { x: 1 }; },
  computed: { c() { return 1; } },
  methods: { m: () => 1 },
  mounted() {},
};
defineComponent({ name: 'n', template: '<a/>' });
new Vue({ props: { q: String } });
new Other({ props: {} });
createApp({ props: {} });
app.component('my-button', MyButton);
customElements.define('x-foo', XFoo);
window.customElements.define('x-bar', XBar);
registry.define('x-no', XNo);
app.component('x-three', A, B);
app.component('', A);
app.component('lazy-one', () => import('./Lazy.vue'));
export const useCart = defineStore('cart', {
  state: () => ({ items: [], total: 0 }),
  getters: { count() { return 1; }, double: () => 2 },
  actions: { add() {} },
});
export const useEmpty = defineStore('e');
)"}});
    auto L = [](const char* name) { return here(name, "src/comp", "src/comp.js"); };
    const FileFacts& facts = project.facts("src/comp.js");
    // Imported mixins become parents named "(component)" in their own modules, whether imported by
    // default or by name; Local, a constant of this file, does not. Props, data, computed, methods
    // and lifecycle hooks merge into one member list, each with its own line. A store is listed as
    // a Function at its defineStore line, and one without options still gets an entry, with no
    // members.
    const std::vector<TypeFacts> types = {
        {"useEmpty", "src/comp", K::Function, 29, {}, {}, {}},
        {"useCart",
         "src/comp",
         K::Function,
         24,
         {},
         {},
         {member("items", K::Property, 25), member("total", K::Property, 25), member("count", K::Property, 26),
          member("add", K::Method, 27)}},
        {"(component)", "src/comp", K::Type, 14, {}, {}, {member("q", K::Property, 14)}},
        {"(component)",
         "src/comp",
         K::Type,
         4,
         {TypeRef{.name = "(component)", .module = "src/m1", .exact = true, .within = true},
          TypeRef{.name = "(component)", .module = "src/m2", .exact = true, .within = true}},
         {},
         {member("a", K::Property, 7), member("b", K::Property, 7), member("x", K::Property, 8),
          member("c", K::Method, 9), member("m", K::Method, 10), member("mounted", K::Method, 11)}},
        {"(exports) comp",
         "src/comp",
         K::Type,
         0,
         {},
         {},
         {member("useEmpty", K::Constant, 29), member("useCart", K::Constant, 24), member("Local", K::Constant, 3)}},
        {"(module)",
         "src/comp",
         K::Type,
         0,
         {},
         {},
         {member("useEmpty", K::Constant, 29), member("useCart", K::Constant, 24), member("Local", K::Constant, 3)}},
    };
    ASSERT_EQ(facts.types.size(), types.size());
    for (std::size_t i = 0; i < types.size(); ++i) {
        // Traced by index and not by name, since two entries share the name "(component)".
        SCOPED_TRACE(i);
        EXPECT_EQ(facts.types[i], types[i]);
    }
    using R = Registration;
    const std::vector<R> registrations = {
        {R::Kind::Tag, "lazy-one", std::nullopt,
         TypeRef{.name = "", .module = "src/Lazy", .exact = true, .within = true, .file = "src/Lazy.js"}, std::nullopt,
         23},
        {R::Kind::Tag, "x-bar", L("XBar"), std::nullopt, std::nullopt, 19},
        {R::Kind::Tag, "x-foo", L("XFoo"), std::nullopt, std::nullopt, 18},
        {R::Kind::Tag, "my-button", L("MyButton"), std::nullopt, std::nullopt, 17},
    };
    EXPECT_EQ(facts.registrations, registrations);
}

TEST_F(TSFactsTest, SetupStoresSelectorsAndGlobalComponents) {
    const testing::SourceProject project(testing::SourceProject::Files{{"src/app.ts", R"(import { N } from './n';
@Component({ selector: 'app-root, [attr], .cls, my_el' })
export class AppRoot {}
@Component({ selector: 'plain-el' })
class Plain {}
export const useCounter = defineStore('c', () => {
  const n = ref<N>(0);
  const inc = () => n.value++;
  function reset() {}
  return { n, inc, total: n };
});
declare module 'vue' {
  interface GlobalComponents {
    RouterLink: typeof import('vue-router')['RouterLink'];
    'MyPanel': typeof import("./components/MyPanel.vue")['default'];
    Plain: string;
  }
}
)"}});
    auto L = [](const char* name) { return here(name, "src/app", "src/app.ts"); };
    const FileFacts& facts = project.facts("src/app.ts");
    const TypeFacts* store = nullptr;
    // The position in the list does not matter here, only the name; the pointer stays null if the
    // store was not found, and the fatal check below stops the test before it is used.
    for (const TypeFacts& t : facts.types)
        if (t.name == "useCounter") store = &t;
    ASSERT_NE(store, nullptr);
    const TypeRef n = imported("N", "src/n", ".ts");
    EXPECT_EQ(store->members,
              (std::vector<MemberFacts>{member("n", K::Property, 7, false, {n}), member("inc", K::Method, 8),
                                        member("n", K::Property, 7, false, {n})}));
    using R = Registration;
    const std::vector<R> registrations = {
        {R::Kind::Tag, "MyPanel", std::nullopt, imported("", "src/components/MyPanel", ".ts"), std::nullopt, 15},
        {R::Kind::Tag, "RouterLink", std::nullopt, TypeRef{.name = "", .module = "vue-router"}, std::nullopt, 14},
        {R::Kind::Tag, "plain-el", L("Plain"), std::nullopt, std::nullopt, 4},
        {R::Kind::Tag, "app-root", L("AppRoot"), std::nullopt, std::nullopt, 2},
        {R::Kind::Tag, "my_el", L("AppRoot"), std::nullopt, std::nullopt, 2},
    };
    EXPECT_EQ(facts.registrations, registrations);
}

// An alias's members are those of every object type it intersects, also in
// either branch of a conditional part; of a union intersected with a named
// type, the named type's members hold, not an object inside the union.
TEST_F(TSFactsTest, AnAliasHasTheMembersOfTheObjectTypesItIntersects) {
    const testing::SourceProject project(testing::SourceProject::Files{
        {"src/action.ts", R"(export type Action<P, M = never, E = never> = {
  payload: P;
} & ([M] extends [never] ? {} : { meta: M }) &
  ([E] extends [never] ? { none: 1 } : { error: E });
export interface Base { mode?: string }
export type Props = Base & ({ single: true } | { mode?: undefined });
)"},
        {"src/use.ts", R"(import type { Action, Props } from './action';
export function use(a: Action<number, string, Error>, p: Props) {
  a.payload;
  a.meta;
  a.error;
  a.none;
  p.mode;
}
)"},
    });
    const auto at = [](std::int64_t line, const char* name) { return Rows{{"src/action.ts", line, name}}; };
    const std::vector<testing::SiteCase> cases = {
        {"src/use.ts", "a.pay|load;", at(2, "payload")}, {"src/use.ts", "a.me|ta;", at(3, "meta")},
        {"src/use.ts", "a.err|or;", at(4, "error")},     {"src/use.ts", "a.no|ne;", at(4, "none")},
        {"src/use.ts", "p.mo|de;", at(5, "mode")},
    };
    testing::expectSites(project, cases);
}

// An alias made through a generic the root cannot read members from (a
// conditional type-level function) has the members of what it is given
// after the generic's own; an index of an interface by a type (`Modules[K]`)
// has the members of the objects its properties under computed keys write.
// A wrapper of elements (`Array<Item>`) lends none of Item's.
TEST_F(TSFactsTest, AnAliasThroughATypeFunctionHasTheMembersOfWhatItIsGiven) {
    const testing::SourceProject project(testing::SourceProject::Files{
        {"src/helpers.ts", R"(export type UnionToIntersection<U> = (U extends any ? (k: U) => void : never) extends (
  k: infer I,
) => void
  ? I
  : never;
)"},
        {"src/modules.ts", R"(import type { UnionToIntersection } from './helpers';
export const coreName = Symbol();
export interface Item { name: string }
export interface Modules<T> {
  [coreName]: {
    endpoints: T;
  };
}
export type Api<K extends keyof Modules<any>> = UnionToIntersection<Modules<number>[K]> & {
  inject(): void;
};
export type Items = Array<Item>;
)"},
        {"src/use.ts", R"(import type { Api, Items } from './modules';
export function use(api: Api<any>, items: Items) {
  api.endpoints;
  api.inject();
  items.name;
}
)"},
    });
    const std::vector<testing::SiteCase> cases = {
        {"src/use.ts", "api.endpo|ints;", Rows{{"src/modules.ts", 6, "endpoints"}}},
        {"src/use.ts", "api.inj|ect();", Rows{{"src/modules.ts", 10, "inject"}}},
        {"src/use.ts", "items.na|me;", Rows{}},
    };
    testing::expectSites(project, cases);
}

}  // namespace
}  // namespace tolvan
