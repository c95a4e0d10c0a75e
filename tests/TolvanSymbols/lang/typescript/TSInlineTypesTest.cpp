#include "TolvanSymbols/lang/typescript/TSInlineTypes.h"

#include <gtest/gtest.h>

#include "tests/TolvanSymbols/BuiltGrammars.h"
#include "tests/TolvanSymbols/lang/SourceProject.h"

namespace tolvan {
namespace {

using testing::SiteCase;
using Rows = std::vector<Definition>;

class TSInlineTypesTest : public ::testing::Test {
protected:
    testing::RegisteredGrammars grammars{"typescript", "tsx", "javascript"};
};

// Object types written out in place (a parameter's, a cast's, a function's
// return type) hold their members themselves; a for-of variable is an
// element of the array it walks.
TEST_F(TSInlineTypesTest, MembersOfObjectTypesWrittenInPlaceAndForOfElements) {
    const testing::SourceProject project(
        testing::SourceProject::Files{{"src/sizing.ts", R"(export interface Item { name: string; run(): void }
function getSizing(origin: string): { unit: string; verb: string } | null {
  return null;
}
function mergeValues(a: any): { valid: true; data: any } | { valid: false } {
  return { valid: false };
}
export function handle(results: { ctx: number; result: Item }[], event: { id: string }, items: Item[]) {
  const sizing = getSizing("x");
  sizing?.verb;
  const merged = mergeValues(1);
  merged.data;
  for (const result of results) {
    result.result.name;
  }
  for (const item of items) {
    item.run();
  }
  for (const key in items) {
    key.run();
  }
  for (const { name } of items) {
    name.run();
  }
  const opts = event as { id: string; path?: string } | undefined;
  opts?.path;
  event.id;
}
export class Observer {
  #matching(): Array<{ observer: Item }> { return []; }
  result() {
    const matches = this.#matching();
    matches.map((match) => match.observer.run());
    items.forEach((item) => item.name);
    const either = this.#held ?? makeItem();
    either.run();
  }
  #held: Item | undefined;
}
declare function makeItem(): Item;
const items: Item[] = [];
)"}});
    const std::vector<SiteCase> cases = {
        {"src/sizing.ts", "sizing?.ve|rb;", Rows{{"src/sizing.ts", 2, "verb"}}},
        {"src/sizing.ts", "merged.da|ta;", Rows{{"src/sizing.ts", 5, "data"}}},
        {"src/sizing.ts", "result.res|ult.name;", Rows{{"src/sizing.ts", 8, "result"}}},
        {"src/sizing.ts", "result.result.na|me;", Rows{{"src/sizing.ts", 1, "name"}}},
        {"src/sizing.ts", "item.r|un();", Rows{{"src/sizing.ts", 1, "run"}}},
        {"src/sizing.ts", "opts?.pa|th;", Rows{{"src/sizing.ts", 25, "path"}}},
        {"src/sizing.ts", "event.i|d;", Rows{{"src/sizing.ts", 8, "id"}}},
        // an own method's return type, and the elements an array method's callback takes
        {"src/sizing.ts", "match.obs|erver.run()", Rows{{"src/sizing.ts", 30, "observer"}}},
        {"src/sizing.ts", "match.observer.r|un()", Rows{{"src/sizing.ts", 1, "run"}}},
        // either side of `??`
        {"src/sizing.ts", "either.r|un();", Rows{{"src/sizing.ts", 1, "run"}}},
        // a for-in variable is a key, no element, nor is a name a for-of pattern takes from one
        {"src/sizing.ts", "key.r|un();", std::nullopt},
        {"src/sizing.ts", "name.r|un();", std::nullopt},
    };
    testing::expectSites(project, cases);
}

// A value made from an object literal, or returned as one by a factory of
// the file, has the literal's keys as its members.
TEST_F(TSInlineTypesTest, MembersOfObjectLiteralsAndOfFactoriesThatReturnThem) {
    const testing::SourceProject project(testing::SourceProject::Files{{"lib/parse.js", R"(function normalize(opts) {
    if (!opts) {
        return { plain: false, depth: 5 };
    }
    return { plain: opts.plain, 'depth': opts.depth, run() {} };
}
var make = () => ({ size: 1 });
module.exports = function (str, opts) {
    var flags = {
        bools: {},
        unknownFn: null,
    };
    var options = normalize(opts);
    flags.bools[str] = true;
    options.depth;
    options.run();
    var argv = { _: [] };
    argv._.push(str);
    var made = make();
    made.size;
    return options.plain;
};
)"}});
    const std::vector<SiteCase> cases = {
        {"lib/parse.js", "flags.bo|ols[str]", Rows{{"lib/parse.js", 10, "bools"}}},
        {"lib/parse.js", "argv.|_.push", Rows{{"lib/parse.js", 17, "_"}}},
        // the first return that has the key
        {"lib/parse.js", "options.pl|ain;", Rows{{"lib/parse.js", 3, "plain"}}},
        {"lib/parse.js", "options.dep|th;", Rows{{"lib/parse.js", 3, "depth"}}},
        {"lib/parse.js", "options.r|un();", Rows{{"lib/parse.js", 5, "run"}}},
        // a variable holding a function expression
        {"lib/parse.js", "made.si|ze;", Rows{{"lib/parse.js", 7, "size"}}},
    };
    testing::expectSites(project, cases);
}

// A function of another module without a declared return type that
// returns an object literal, or a local bound to one, gives its callers the
// literal's keys as members, the first return's where several have one; a
// literal under a declared return type is not what the caller gets.
TEST_F(TSInlineTypesTest, MembersOfWhatAnotherModulesFactoryReturns) {
    const testing::SourceProject project(testing::SourceProject::Files{
        {"src/helpers.ts", R"(export function setupStore<A>(api: A, options: { quiet?: boolean } = {}) {
  const store = makeStore()
  const refObj = {
    api,
    store: store,
    'wrapper': wrap(store),
    reset() {},
  }
  return refObj
}
export function sizes(big: boolean) {
  if (big) return { width: 9 }
  return { width: 1, height: 1 }
}
interface Shape { width: number }
export function shape(): Shape {
  return { width: 2 }
}
)"},
        {"src/app.test.ts", R"(import { setupStore, sizes, shape } from './helpers'
const storeRef = setupStore(api, undefined, { quiet: true })
storeRef.store.dispatch()
storeRef.wrapper
storeRef.reset()
const s = sizes(true)
s.width
s.height
shape().width
)"}});
    const std::vector<SiteCase> cases = {
        {"src/app.test.ts", "storeRef.st|ore.dispatch", Rows{{"src/helpers.ts", 5, "store"}}},
        {"src/app.test.ts", "storeRef.wr|apper", Rows{{"src/helpers.ts", 6, "wrapper"}}},
        {"src/app.test.ts", "storeRef.re|set()", Rows{{"src/helpers.ts", 7, "reset"}}},
        {"src/app.test.ts", "s.wi|dth", Rows{{"src/helpers.ts", 12, "width"}}},
        {"src/app.test.ts", "s.he|ight", Rows{{"src/helpers.ts", 13, "height"}}},
        {"src/app.test.ts", "shape().wi|dth", Rows{{"src/helpers.ts", 15, "width"}}},
    };
    testing::expectSites(project, cases);
}

// A name a destructuring declaration takes from a value has the type of
// that property, written in place or in the file's own interfaces.
TEST_F(TSInlineTypesTest, DestructuredNamesHaveTheirPropertysType) {
    const testing::SourceProject project(
        testing::SourceProject::Files{{"src/provider.ts", R"(export class Subscription {
  unsubscribe(): void {}
}
interface Provider {
  clear: () => void;
  delegate:
    | {
        clear: () => void;
      }
    | undefined;
}
export const provider: Provider = { clear() {}, delegate: undefined };
export function close(record: { subs: Subscription }, other: Provider) {
  const { subs } = record;
  subs.unsubscribe();
  const { delegate } = provider;
  delegate?.clear();
  const { delegate: renamed } = other;
  renamed?.clear();
}
)"}});
    const Rows clear{{"src/provider.ts", 8, "clear"}};
    const std::vector<SiteCase> cases = {
        {"src/provider.ts", "subs.unsub|scribe();", Rows{{"src/provider.ts", 2, "unsubscribe"}}},
        {"src/provider.ts", "delegate?.cl|ear();", clear},
        {"src/provider.ts", "renamed?.cl|ear();", clear},
    };
    testing::expectSites(project, cases);
}

// A generator's step result holds in `value` what its declared type says it
// yields or returns; another generic's `value` is not that.
TEST_F(TSInlineTypesTest, AGeneratorsStepResultHasItsDeclaredYieldAndReturnTypes) {
    const testing::SourceProject project(
        testing::SourceProject::Files{{"src/steps.ts", R"(export class Item { run(): void {} }
export class Done { finish(): void {} }
function* items(): Generator<Item, Done, string> { yield new Item(); return new Done(); }
async function* later(): AsyncGenerator<Item> { yield new Item(); }
export async function drive(given: Iterator<Item>, box: Box<Item>) {
  const g = items();
  g.next().value.run();
  g.return(new Done()).value.finish();
  given.next().value.run();
  (await later().next()).value.run();
  box.next().value.run();
}
)"}});
    const Rows run{{"src/steps.ts", 1, "run"}};
    const std::vector<SiteCase> cases = {
        {"src/steps.ts", "g.next().value.r|un();", run},
        {"src/steps.ts", "value.fin|ish();", Rows{{"src/steps.ts", 2, "finish"}}},
        {"src/steps.ts", "given.next().value.r|un();", run},
        {"src/steps.ts", "(await later().next()).value.r|un();", run},
        {"src/steps.ts", "box.next().value.r|un();", std::nullopt},
    };
    testing::expectSites(project, cases);
}

// Inside a case of a switch on a discriminant member, a value of a union
// is the alternatives whose discriminant is that case's literal, through
// aliases of unions; elsewhere, in a default or in a nested function, the
// first alternative that has the member, as before.
TEST_F(TSInlineTypesTest, ASwitchOnADiscriminantNarrowsAUnion) {
    const testing::SourceProject project(testing::SourceProject::Files{
        {"src/issues.ts", R"(export interface Base { path: string }
export interface TooBig extends Base {
  readonly code: "too_big";
  readonly origin: string;
}
export interface InvalidKey extends Base {
  readonly code: 'invalid_key';
  readonly origin: string;
}
export type Issue = TooBig | InvalidKey;
export type AnyIssue = Issue;
)"},
        {"src/messages.ts", R"(import type { AnyIssue } from './issues';
export function message(issue: AnyIssue) {
  switch (issue.code) {
    case 'invalid_key':
      issue.origin;
      issue.path;
      () => issue.origin;
      break;
    case "too_big":
      return issue.origin;
    default:
      return issue.origin;
  }
}
)"},
    });
    const Rows big{{"src/issues.ts", 4, "origin"}};
    const std::vector<SiteCase> cases = {
        {"src/messages.ts", "      issue.ori|gin;", Rows{{"src/issues.ts", 8, "origin"}}},
        {"src/messages.ts", "issue.pa|th;", Rows{{"src/issues.ts", 1, "path"}}},
        {"src/messages.ts", "() => issue.ori|gin;", big},
        {"src/messages.ts", "  return issue.ori|gin;\n    default", big},
        {"src/messages.ts", "default:\n      return issue.ori|gin;", big},
    };
    testing::expectSites(project, cases);
}

// A type that maps another's members one by one keeps their declarations:
// the library's mappings, a record's values and an alias of the file's own
// over any of its parameters; a mapping over keys of its own keeps none.
// The class of the same members in the asking file is what a search by
// name would find.
TEST_F(TSInlineTypesTest, MappedTypesKeepTheMembersOfTheTypeTheyMap) {
    const testing::SourceProject project(testing::SourceProject::Files{
        {"src/options.ts", "export interface Options {\n  timeout: number;\n  retries?: number;\n}\n"},
        {"src/app.ts", R"(import { Options } from './options';
type Strict<T> = { [K in keyof T]-?: T[K] };
type Second<X, T> = { readonly [K in keyof T]?: X };
type Fixed<T> = { [K in 'timeout']: T };
class Decoy { timeout = 1; retries = 2; }
export function use(
  a: Required<Options>, b: Partial<Options>, c: Readonly<Options>, d: Pick<Options, 'timeout'>,
  e: Omit<Options, 'retries'>, f: NonNullable<Options | undefined>, g: Record<string, Options>,
  h: Strict<Options>, i: Second<number, Options>, j: Partial<Pick<Options, 'retries'>>, k: Fixed<Options>) {
  a.timeout; b.retries; c.timeout; d.timeout; e.timeout; f.timeout; g.any.timeout;
  h.timeout; i.retries; j.retries; k.timeout;
}
)"},
    });
    const Rows timeout{{"src/options.ts", 2, "timeout"}};
    const Rows retries{{"src/options.ts", 3, "retries"}};
    const std::vector<SiteCase> cases = {
        {"src/app.ts", "a.time|out", timeout},     {"src/app.ts", "b.retr|ies", retries},
        {"src/app.ts", "c.time|out", timeout},     {"src/app.ts", "d.time|out", timeout},
        {"src/app.ts", "e.time|out", timeout},     {"src/app.ts", "f.time|out", timeout},
        {"src/app.ts", "g.any.time|out", timeout}, {"src/app.ts", "h.time|out", timeout},
        {"src/app.ts", "i.retr|ies", retries},     {"src/app.ts", "j.retr|ies", retries},
        {"src/app.ts", "k.time|out", Rows{}},
    };
    testing::expectSites(project, cases);
}

// What a factory returns has, through mapped types over its inferred type
// parameters, the keys of the literals a caller gives it: a member its
// declared types lack is the key as deep in the literals as the member is
// in the chain of reads, in a literal, a method's or a function value's
// returned object, also through a local function returning the call. A
// member the declared types have stays theirs; a key at another depth, or
// of a chain not begun by a call, is no answer.
TEST_F(TSInlineTypesTest, MembersAFactorysResultTakesFromTheLiteralsItIsGiven) {
    const testing::SourceProject project(testing::SourceProject::Files{
        {"src/slice.ts", R"(export interface Slice<R> {
  name: string;
  actions: { [K in keyof R]: () => void };
}
export function createSlice<R>(options: { name: string; reducers: R }): Slice<R> {
  return null as any;
}
)"},
        {"src/app.ts", R"(import { createSlice } from './slice';
const first = createSlice({
  name: 'first',
  reducers: {
    something() {},
    other: () => 1,
  },
});
first.actions.something();
first.actions.other();
first.actions.name;
first.actions.reducers;
first.name;
const api = make({
  endpoints: (build) => ({
    getUser: build(1),
  }),
  hooks(build) {
    return { useUser: build(2) };
  },
});
function newApi() {
  return make({ endpoints: () => ({ query2: 2 }) });
}
const api1 = newApi();
api.endpoints.getUser;
api.hooks.useUser;
api1.endpoints.query2;
const plain = { endpoints: { query3: 3 } };
plain.other.query3;
)"},
    });
    const std::vector<SiteCase> cases = {
        {"src/app.ts", "first.actions.some|thing();", Rows{{"src/app.ts", 5, "something"}}},
        {"src/app.ts", "first.actions.oth|er();", Rows{{"src/app.ts", 6, "other"}}},
        {"src/app.ts", "api.endpoints.getU|ser;", Rows{{"src/app.ts", 16, "getUser"}}},
        {"src/app.ts", "api.hooks.useU|ser;", Rows{{"src/app.ts", 19, "useUser"}}},
        {"src/app.ts", "api1.endpoints.que|ry2;", Rows{{"src/app.ts", 23, "query2"}}},
        {"src/app.ts", "first.na|me;", Rows{{"src/slice.ts", 2, "name"}}},
        // keys one object shallower, and a chain that starts at no call
        {"src/app.ts", "first.actions.na|me;", std::nullopt},
        {"src/app.ts", "first.actions.redu|cers;", std::nullopt},
        {"src/app.ts", "plain.other.que|ry3;", std::nullopt},
    };
    testing::expectSites(project, cases);
}

// A shorthand key of a returned literal whose local is bound to an object
// literal has that literal's keys: what a caller destructures from the
// result, or reads on it, leads to them. A local bound to anything else
// lends no keys.
TEST_F(TSInlineTypesTest, AReturnedLiteralsKeyBoundToALiteralHasItsKeys) {
    const testing::SourceProject project(
        testing::SourceProject::Files{{"src/slice.ts", R"(export function buildSlice() {
  const reset = make()
  const actions = {
    ...other,
    reset,
    update() {},
  }
  const count = 1
  return { actions, count }
}
)"},
                                      {"src/module.ts", R"(import { buildSlice } from './slice'
const { actions: sliceActions } = buildSlice()
sliceActions.reset
sliceActions.update()
const built = buildSlice()
built.actions.update()
built.count.toFixed()
)"}});
    const std::vector<SiteCase> cases = {
        {"src/module.ts", "sliceActions.re|set", Rows{{"src/slice.ts", 5, "reset"}}},
        {"src/module.ts", "sliceActions.up|date()", Rows{{"src/slice.ts", 6, "update"}}},
        {"src/module.ts", "built.actions.up|date()", Rows{{"src/slice.ts", 6, "update"}}},
        {"src/module.ts", "built.count.to|Fixed()", std::nullopt},
    };
    testing::expectSites(project, cases);
}

}  // namespace
}  // namespace tolvan
