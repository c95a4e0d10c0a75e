#include <gtest/gtest.h>

#include "tests/TolvanSymbols/BuiltGrammars.h"
#include "tests/TolvanSymbols/lang/SourceProject.h"

namespace tolvan {
namespace {

using testing::SiteCase;
using Rows = std::vector<Definition>;

// A call of an overloaded function stands for the signature the checker
// picks, never the body that implements them: by a literal's kind, by
// explicit type arguments, and the first signature where no argument
// tells them apart; its result has the members that signature returns.
TEST(TSCallShapes, OverloadedCallsPickTheirSignature) {
    testing::RegisteredGrammars grammars{"typescript"};
    const testing::SourceProject project(testing::SourceProject::Files{
        {"src/kinds.ts", R"(export class Alpha { alpha() {} }
export class Beta { beta() {} }
)"},
        {"src/make.ts", R"(import { Alpha, Beta } from './kinds';
export function make(a: number): Alpha;
export function make(a: string): Beta;
export function make(a: unknown) { return a; }
export function pick(): Alpha;
export function pick<K extends string>(): Beta;
export function pick(): unknown { return null; }
function local(a: number): Alpha;
function local(a: string): Beta;
function local(a: unknown) { return a; }
local('x');
local('x').beta();
)"},
        {"src/one.ts", R"(import { Alpha } from './kinds';
function only(a: string): Alpha;
function only(a: unknown) { return a; }
export { only };
)"},
        {"src/index.ts", R"(export { make as build } from './make';
export { only as single } from './one';
)"},
        {"src/barrel.ts", R"(import { build, single } from './index';
build('x');
build();
single(1);
register(build, single);
)"},
        {"src/use.ts", R"(import { make, pick } from './make';
make('x');
make(1);
make('x').beta();
make(2).alpha();
pick<'k'>();
pick();
pick<'k'>().beta();
)"},
    });
    const auto at = [](std::int64_t line, const char* name) { return Rows{{"src/make.ts", line, name}}; };
    const std::vector<SiteCase> cases = {
        {"src/use.ts", "ma|ke('x');", at(3, "make")},
        {"src/use.ts", "ma|ke(1);", at(2, "make")},
        {"src/use.ts", "make('x').be|ta()", Rows{{"src/kinds.ts", 2, "beta"}}},
        {"src/use.ts", "make(2).al|pha()", Rows{{"src/kinds.ts", 1, "alpha"}}},
        {"src/use.ts", "pi|ck<'k'>();", at(6, "pick")},
        {"src/use.ts", "pi|ck();", at(5, "pick")},
        {"src/use.ts", "pick<'k'>().be|ta()", Rows{{"src/kinds.ts", 2, "beta"}}},
        {"src/make.ts", "lo|cal('x');", at(9, "local")},
        // Through re-exports under other names; a lone signature, and one
        // no call matches, still hide the body.
        {"src/barrel.ts", "bu|ild('x');", at(3, "make")},
        {"src/barrel.ts", "bu|ild();", at(2, "make")},
        {"src/barrel.ts", "sin|gle(1);", Rows{{"src/one.ts", 2, "only"}}},
        // Named as a value, not called: the first signature.
        {"src/barrel.ts", "register(bu|ild, single)", at(2, "make")},
        {"src/barrel.ts", "register(build, sin|gle)", Rows{{"src/one.ts", 2, "only"}}},
        {"src/make.ts", "local('x').be|ta()", Rows{{"src/kinds.ts", 2, "beta"}}},
    };
    testing::expectSites(project, cases);
}

// Members of an object literal a class's field or a module's constant
// holds are reached through the field and the export, however deep.
TEST(TSCallShapes, MembersOfLiteralsHeldByFieldsAndExports) {
    testing::RegisteredGrammars grammars{"typescript", "javascript"};
    const testing::SourceProject project(testing::SourceProject::Files{
        {"src/client.ts", R"(export class Client {
  api = {
    items: {
      get(id: string) { return id; },
      list: () => [],
    },
  };
  run(id: string) {
    return this.api.items.get(id);
  }
}
)"},
        {"src/legacy.js", R"(export class Legacy {
  constructor() {
    this.api = {
      items: {
        get(id) { return id; },
      },
    };
    this.api = { other: 1 };
  }
  run(id) {
    return this.api.items.get(id);
  }
}
)"},
        {"src/routes.ts", R"(export const routes = {
  users: {
    find(id: string) { return id; },
    nested: { deep: 1 },
  },
};
routes.users.find('a');
)"},
        {"src/service.ts", R"(const service = {
  users: {
    find(id: string) { return id; },
  },
};
export default service;
)"},

        {"src/decoy.ts", R"(export class Decoy {
  get(id: string) { return id; }
  find(id: string) { return id; }
}
)"},
        {"src/use.ts", R"(import { Client } from './client';
import { Legacy } from './legacy';
import { routes } from './routes';
import service from './service';
const client = new Client();
service.users.find('d');
client.api.items.list();
new Legacy().api.items.get('c');
routes.users.find('b');
routes.users.nested.deep;
)"},
    });
    const std::vector<SiteCase> cases = {
        {"src/client.ts", "this.api.items.g|et(id)", Rows{{"src/client.ts", 4, "get"}}},
        {"src/client.ts", "this.api.it|ems.get(id)", Rows{{"src/client.ts", 3, "items"}}},
        {"src/use.ts", "client.api.items.li|st()", Rows{{"src/client.ts", 5, "list"}}},
        {"src/legacy.js", "this.api.items.g|et(id)", Rows{{"src/legacy.js", 5, "get"}}},
        {"src/use.ts", "new Legacy().api.items.g|et('c')", Rows{{"src/legacy.js", 5, "get"}}},
        {"src/routes.ts", "routes.users.fi|nd('a')", Rows{{"src/routes.ts", 3, "find"}}},
        {"src/use.ts", "routes.users.fi|nd('b')", Rows{{"src/routes.ts", 3, "find"}}},
        {"src/use.ts", "routes.users.nested.de|ep", Rows{{"src/routes.ts", 4, "deep"}}},
        {"src/use.ts", "service.users.fi|nd('d')", Rows{{"src/service.ts", 3, "find"}}},
    };
    testing::expectSites(project, cases);
}

// A chain of calls keeps its type: methods that return `this` or a
// declared type, and an awaited helper's result unwrapped from its
// Promise, inferred or declared.
TEST(TSCallShapes, ChainsAndAwaitedResults) {
    testing::RegisteredGrammars grammars{"typescript"};
    const testing::SourceProject project(testing::SourceProject::Files{
        {"src/schema.ts", R"(export class Base {
  required(): this { return this; }
}
export class Text extends Base {
  trim(): this { return this; }
  upper(): Text { return this; }
  max(n: number) { return this; }
}
export function schema() { return new Text(); }
export function typed(): Text { return new Text(); }
)"},
        {"src/owner.ts", R"(export interface Owner { groupId: string; name: string }
export async function makeOwner(): Promise<Owner> { return { groupId: '', name: '' }; }
export class Store {
  async load(): Promise<Owner> { return makeOwner(); }
}
)"},
        {"src/decoy.ts", R"(export class Decoy { required() {} trim() {} groupId = 1; }
)"},
        {"src/use.ts", R"(import { schema, typed } from './schema';
import { makeOwner, Store } from './owner';
schema().trim().required();
typed().upper().trim();
schema().max(1).required();
async function main(store: Store) {
  const owner = await makeOwner();
  owner.groupId;
  (await store.load()).name;
  const loaded = await store.load();
  loaded.groupId;
}
)"},
    });
    const std::vector<SiteCase> cases = {
        {"src/use.ts", "schema().tr|im()", Rows{{"src/schema.ts", 5, "trim"}}},
        {"src/use.ts", "schema().trim().requ|ired()", Rows{{"src/schema.ts", 2, "required"}}},
        {"src/use.ts", "typed().upper().tr|im()", Rows{{"src/schema.ts", 5, "trim"}}},
        {"src/use.ts", "schema().max(1).requ|ired()", Rows{{"src/schema.ts", 2, "required"}}},
        {"src/use.ts", "owner.gro|upId", Rows{{"src/owner.ts", 1, "groupId"}}},
        {"src/use.ts", "(await store.load()).na|me", Rows{{"src/owner.ts", 1, "name"}}},
        {"src/use.ts", "loaded.gro|upId", Rows{{"src/owner.ts", 1, "groupId"}}},
    };
    testing::expectSites(project, cases);
}

// A class and the interface of its name in one module are one type: a
// type parameter the interface repeats is the class's, and its name leads
// to the class first.
TEST(TSCallShapes, InterfacesMergedIntoTheirClass) {
    testing::RegisteredGrammars grammars{"typescript"};
    const testing::SourceProject project(testing::SourceProject::Files{
        {"src/box.ts", R"(export default class Box<TValue, TFlag = ''> {
  value?: TValue;
  open(flag: any): any { return this; }
  shut() { return this; }
}
export default interface Box<TValue, TFlag = ''> {
  open<D extends TValue>(flag: TFlag): Box<D, TFlag>;
}
interface Lone<TValue> { get(): TValue }
function wrap<TValue>(v: TValue): TValue { return v; }
)"},
        {"src/use.ts", R"(import Box from './box';
const b: Box<string> = new Box();
b.open('').shut();
)"},
    });
    // Both declarations, the class first, as the checker lists them.
    const Rows both{{"src/box.ts", 1, "Box"}, {"src/box.ts", 6, "Box"}};
    const std::vector<SiteCase> cases = {
        {"src/box.ts", "D extends TVa|lue", Rows{{"src/box.ts", 1, "TValue"}}},
        {"src/box.ts", "flag: TF|lag", Rows{{"src/box.ts", 1, "TFlag"}}},
        {"src/box.ts", "): Box<D, TF|lag>", Rows{{"src/box.ts", 1, "TFlag"}}},
        {"src/box.ts", "value?: TVa|lue", Rows{{"src/box.ts", 1, "TValue"}}},
        {"src/box.ts", "get(): TVa|lue", Rows{{"src/box.ts", 9, "TValue"}}},
        {"src/box.ts", "v: TVa|lue", Rows{{"src/box.ts", 10, "TValue"}}},
        // A method both declare is called through the interface's signature.
        {"src/use.ts", "b.op|en('')", Rows{{"src/box.ts", 7, "open"}}},
        {"src/use.ts", "open('').sh|ut()", Rows{{"src/box.ts", 4, "shut"}}},
        {"src/box.ts", "): B|ox<D, TFlag>", both},
        {"src/use.ts", "import B|ox from", both},
        {"src/use.ts", "const b: B|ox<string>", both},
    };
    testing::expectSites(project, cases);
}

// A builder's method that returns what another of its own methods returns
// (`return this.check(...)`) chains as that method does: `this` through a
// base class in another file, a declared type, and nothing where the
// method it calls says nothing.
TEST(TSCallShapes, MethodsReturningTheirOwnCallsChain) {
    testing::RegisteredGrammars grammars{"typescript"};
    const testing::SourceProject project(testing::SourceProject::Files{
        {"src/base.ts", R"(export class Rule {
  check(name: string): this { return this; }
  label(): Tag { return new Tag(); }
  loose() { return 1; }
  validate(v: unknown) { return v; }
}
export class Tag { text = ''; }
)"},
        {"src/num.ts", R"(import { Rule } from './base';
export class NumRule extends Rule {
  above(n: number) {
    return this.check('above');
  }
  tagged() { return this.label(); }
  vague() { return this.loose(); }
  twice() { return this.above(1); }
  chained() { return this.check('a').label(); }
  copied() {
    const next = this.check('b');
    return next;
  }
}
export function num() { return new NumRule(); }
)"},
        {"src/decoy.ts", R"(export class Decoy { validate(v: unknown) { return v; } text = 1; }
)"},
        {"src/use.ts", R"(import { num } from './num';
num().above(5).validate(4);
num().tagged().text;
num().twice().validate(1);
num().above(1).above(2);
num().chained().text;
num().copied().above(3);
num().vague().validate(1);
)"},
    });
    const std::vector<SiteCase> cases = {
        {"src/use.ts", "above(5).vali|date(4)", Rows{{"src/base.ts", 5, "validate"}}},
        {"src/use.ts", "num().tagged().te|xt", Rows{{"src/base.ts", 7, "text"}}},
        {"src/use.ts", "twice().vali|date(1)", Rows{{"src/base.ts", 5, "validate"}}},
        // The base's `this` is the subclass the chain started from.
        {"src/use.ts", "above(1).ab|ove(2)", Rows{{"src/num.ts", 3, "above"}}},
        // A chain of calls, and a local that holds one.
        {"src/use.ts", "chained().te|xt", Rows{{"src/base.ts", 7, "text"}}},
        {"src/use.ts", "copied().ab|ove(3)", Rows{{"src/num.ts", 3, "above"}}},
    };
    testing::expectSites(project, cases);
}

// An awaited helper's result has the members of what its promise holds,
// however the helper says it: a declared Promise, an async function's
// literal or constructed result, an async arrow held by a constant.
TEST(TSCallShapes, AwaitedHelpersOfEveryForm) {
    testing::RegisteredGrammars grammars{"typescript"};
    const testing::SourceProject project(testing::SourceProject::Files{
        {"src/owner.ts", R"(export class Owner { groupId = ''; }
export function loadOwner(): Promise<Owner> { return Promise.resolve(new Owner()); }
export async function newOwner() { return new Owner(); }
export async function literalOwner() { return { groupId: 1, name: 'n' }; }
export const arrowOwner = async (): Promise<Owner> => new Owner();
)"},
        {"src/decoy.ts", R"(export class Decoy { groupId = 2; name = ''; }
)"},
        {"src/use.ts", R"(import { loadOwner, newOwner, literalOwner, arrowOwner } from './owner';
async function main() {
  const a = await loadOwner();
  a.groupId;
  const b = await newOwner();
  b.groupId;
  const c = await literalOwner();
  c.name;
  const d = await arrowOwner();
  d.groupId;
}
)"},
    });
    const Rows groupId{{"src/owner.ts", 1, "groupId"}};
    const std::vector<SiteCase> cases = {
        {"src/use.ts", "a.gro|upId", groupId},
        {"src/use.ts", "b.gro|upId", groupId},
        {"src/use.ts", "c.na|me", Rows{{"src/owner.ts", 4, "name"}}},
        {"src/use.ts", "d.gro|upId", groupId},
    };
    testing::expectSites(project, cases);
}

}  // namespace
}  // namespace tolvan
