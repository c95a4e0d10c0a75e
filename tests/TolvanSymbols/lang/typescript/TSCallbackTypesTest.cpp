#include "TolvanSymbols/lang/typescript/TSCallbackTypes.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "tests/TolvanSymbols/BuiltGrammars.h"
#include "tests/TolvanSymbols/lang/SourceProject.h"
#include "tests/support/TempDir.h"

namespace tolvan {
namespace {

using testing::SiteCase;
using Rows = std::vector<Definition>;

class TSCallbackTypesTest : public ::testing::Test {
protected:
    testing::RegisteredGrammars grammars{"typescript", "tsx", "javascript"};
};

// A callback written without annotations has the parameter types the
// function, method or constructor it is passed to declares for it.
TEST_F(TSCallbackTypesTest, CallbackParametersTakeTheTypesTheirCalleeDeclares) {
    const testing::SourceProject project(
        testing::SourceProject::Files{{"src/subscriber.ts", R"(export class Subscriber<T> {
  next(value: T): void {}
  complete(): void {}
}
export class Observable<T> {
  constructor(subscribe?: (this: Observable<T>, subscriber: Subscriber<T>) => void) {}
  pipe(op: (source: Observable<T>) => void): void {}
}
)"},
                                      {"src/lift.ts", R"(import { Observable, Subscriber } from './subscriber';
export function operate<T, R>(init: (liftedSource: Observable<T>, subscriber: Subscriber<R>) => void): void {}
)"},
                                      {"src/filter.ts", R"(import { Observable } from './subscriber';
import { operate } from './lift';
export function filter() {
  operate((source, subscriber) => {
    subscriber.next(1);
    source.pipe(() => {});
  });
  const o = new Observable<number>((subscriber) => {
    subscriber.complete();
  });
  o.pipe(function (source) { source.pipe(s => s.pipe(() => {})); });
  [1].map((subscriber) => subscriber.next());
}
)"}});
    const Rows next{{"src/subscriber.ts", 2, "next"}};
    const Rows pipe{{"src/subscriber.ts", 7, "pipe"}};
    const std::vector<SiteCase> cases = {
        {"src/filter.ts", "subscriber.ne|xt(1);", next},
        {"src/filter.ts", "source.pi|pe(() => {});", pipe},
        // the constructor's `this` parameter takes no argument
        {"src/filter.ts", "subscriber.comp|lete();", Rows{{"src/subscriber.ts", 3, "complete"}}},
        // a method's callback, and a parameter written without parentheses
        {"src/filter.ts", "{ source.pi|pe(s =>", pipe},
        {"src/filter.ts", "s => s.pi|pe(", pipe},
        // a callee that declares nothing for it
        {"src/filter.ts", "=> subscriber.ne|xt());", std::nullopt},
    };
    testing::expectSites(project, cases);
}

// A callback's parameter the facts record nothing for takes its type from
// the callee's declarations, read from the files that hold them: a callee's
// parameter of a named function type or of call signatures (an alias, an
// interface; in another file), and a function given as a key's value or a
// method in an object literal passed to a call, typed by the member of that
// key of the parameter's declared type; the callee may be a value made by a
// call whose type has a call signature. A parameter typed by a class, past
// the signature's, or of a key the type lacks takes none. The asking file's
// class with the same methods is the decoy.
TEST_F(TSCallbackTypesTest, ACallbackTypedByItsCalleesDeclaredTypesTakesThem) {
    const testing::SourceProject::Files files{
        {"src/context.ts", "export class Context {\n  reply(text: string): void {}\n}\n"},
        {"src/types.ts", R"(import { Context } from './context';
export type Handler = (ctx: Context) => void;
export interface Listener {
  (path: string, ctx: Context): void;
}
export interface Builder {
  query(): void;
}
export interface Options {
  endpoints(build: Builder): void;
  hooks: (build: Builder) => void;
  name: string;
}
export type Make = {
  (options: Options): void;
};
export function makeMake(): Make {
  return null as any;
}
)"},
        {"src/router.ts", R"(import { Handler, Listener, Options } from './types';
import { Context } from './context';
export class Router {
  on(path: string, handler: Handler): void {}
  listen(listener: Listener): void {}
  plain(value: Context): void {}
  setup(options: Options): void {}
}
)"},
        {"src/api.ts", "import { makeMake } from './types';\nexport const make = makeMake();\n"},
        {"src/app.ts", R"(import { Router } from './router';
import { make } from './api';
class Decoy { reply() {} query() {} }
const router = new Router();
router.on('/', (ctx) => ctx.reply('x'));
router.listen((path, ctx) => ctx.reply(path));
router.plain((ctx) => ctx.reply('z'));
router.on('/', (ctx, extra) => extra.reply('w'));
make({
  endpoints: (build) => build.query(),
  hooks(build) { build.query(); },
  other: (build) => build.query(),
});
router.setup({ endpoints(build) { build.query(); } });
)"},
    };
    const testing::TempDir root;
    testing::writeFiles(root.path(), files);
    const testing::SourceProject project(files, root.path().string());
    const Rows reply{{"src/context.ts", 2, "reply"}};
    const Rows query{{"src/types.ts", 7, "query"}};
    const std::vector<SiteCase> cases = {
        {"src/app.ts", "(ctx) => ctx.re|ply('x')", reply},
        {"src/app.ts", "ctx.re|ply(path)", reply},
        {"src/app.ts", "endpoints: (build) => build.qu|ery()", query},
        {"src/app.ts", "hooks(build) { build.qu|ery(); }", query},
        {"src/app.ts", "setup({ endpoints(build) { build.qu|ery(); }", query},
        {"src/app.ts", "ctx.re|ply('z')", std::nullopt},
        {"src/app.ts", "extra.re|ply('w')", std::nullopt},
        {"src/app.ts", "other: (build) => build.qu|ery()", std::nullopt},
    };
    testing::expectSites(project, cases);
}

// A call of a module-level constant whose type has a call signature (made
// by a factory that returns such a type) returns that signature's type; a
// callback given as a key of an object type written in place in the
// callee's parameter, or as the function alternative of a union, takes the
// types that object or alternative declares.
TEST_F(TSCallbackTypesTest, ACallOfAConstantTypedByACallSignatureReturnsWhatItDeclares) {
    const testing::SourceProject::Files files{
        {"src/types.ts", R"(export interface Builder {
  query(): void;
}
export interface Api {
  inject(_: { endpoints: (build: Builder) => void }): void;
  reducers(options: { map: Record<string, number> | ((creators: Builder) => void) }): void;
  util: number;
}
export type Make = {
  (options: object): Api;
};
export function makeMake(): Make {
  return null as any;
}
)"},
        {"src/api.ts",
         "import { makeMake } from './types';\nexport const make = makeMake();\n"
         "export const plain = 1;\n"},
        {"src/app.ts", R"(import { make, plain } from './api';
class Decoy { query() {} util = 2; }
const api = make({});
api.util;
api.inject({ endpoints: (build) => build.query() });
api.reducers({ map: (creators) => creators.query() });
const other = plain();
other.util;
)"},
    };
    const testing::TempDir root;
    testing::writeFiles(root.path(), files);
    const testing::SourceProject project(files, root.path().string());
    const Rows query{{"src/types.ts", 2, "query"}};
    const std::vector<SiteCase> cases = {
        {"src/app.ts", "api.ut|il;", Rows{{"src/types.ts", 7, "util"}}},
        {"src/app.ts", "build.qu|ery()", query},
        {"src/app.ts", "creators.qu|ery()", query},
        {"src/app.ts", "other.ut|il;", std::nullopt},
    };
    testing::expectSites(project, cases);
}

// A factory that declares no return type gives back the function its own
// return gives back: a constant it makes is called with that function's
// parameters and returns its declared type. The types are found in
// declarations the parser read only past an error (overloaded generic call
// signatures written without separators) as well.
TEST_F(TSCallbackTypesTest, AFactorysReturnedFunctionTypesTheCallsOfWhatItMakes) {
    const testing::SourceProject::Files files{
        {"src/payload.ts", R"(export interface ThunkApi { getState(): number }
export type PayloadCreator<R> = (arg: string, api: ThunkApi) => R;
)"},
        {"src/creators.ts", R"(import type { PayloadCreator } from './payload';
export interface Definition<S> { state: S }
interface ThunkCreator<
  S,
  Config extends Prevent<object> = Prevent<object>,
> {
  <Returned, ThunkArg = void>(
    payloadCreator: PayloadCreator<Returned>,
  ): Definition<
    S
  >
  <
    Returned,
    ThunkArg,
  >(
    payloadCreator: PayloadCreator<Returned>,
  ): Definition<S>
  withTypes<
    More extends Prevent<object>,
  >(): ThunkCreator<
    S,
    More
  >
}
export interface Creators<S> {
  asyncThunk: ThunkCreator<S>
  prepared(): {
    kind: Kind.prepared
  }
}
export interface Options<S> { reducers: Record<string, number> | ((creators: Creators<S>) => void) }
export interface Slice { reducer: number }
export function buildCreate(flag?: boolean) {
  const unused = flag;
  return function create<S>(options: Options<S>): Slice {
    return null as any;
  };
}
)"},
        {"src/index.ts", "import { buildCreate } from './creators';\nexport const create = buildCreate();\n"},
        {"src/app.ts", R"(import { create } from './index';
class Decoy { getState() {} reducer = 1; }
const slice = create({
  reducers: (c) => {
    c.asyncThunk(function payload(arg, api) {
      api.getState();
    });
  },
});
slice.reducer;
)"},
    };
    const testing::TempDir root;
    testing::writeFiles(root.path(), files);
    const testing::SourceProject project(files, root.path().string());
    const std::vector<SiteCase> cases = {
        {"src/app.ts", "api.getSt|ate();", Rows{{"src/payload.ts", 1, "getState"}}},
        {"src/app.ts", "slice.redu|cer;", Rows{{"src/creators.ts", 32, "reducer"}}},
    };
    testing::expectSites(project, cases);
}

// The declarations read in other files are kept from one question to the
// next while those files stay as they are: each change below is read anew,
// and a run of questions that reads more files than are kept still answers
// from the right ones.
TEST_F(TSCallbackTypesTest, TheDeclarationsReadInOtherFilesFollowTheirChanges) {
    const std::string context = "export class Context {\n  reply(text: string): void {}\n}\n";
    const std::string other = "export class Other {\n  x: number;\n  reply(): void {}\n}\n";
    const std::string types = "import { Context } from './context';\nexport type Handler = (ctx: Context) => void;\n";
    const std::string router =
        "import { Handler } from './types';\nexport class Router {\n  on(handler: Handler): void {}\n}\n";
    const std::string app = "import { Router } from './router';\nnew Router().on((ctx) => ctx.reply('x'));\n";
    const testing::TempDir root;
    std::filesystem::create_directories(root / "src");
    const auto ask = [&](testing::SourceProject::Files files) {
        for (const auto& [path, text] : files) std::ofstream(root / path, std::ios::binary) << text;
        for (const char* gone : {"src/context.ts", "src/other.ts", "src/types.ts", "src/router.ts", "src/app.ts"})
            if (std::none_of(files.begin(), files.end(), [&](const auto& f) { return f.first == gone; }))
                std::filesystem::remove(root / gone);
        const testing::SourceProject project(files, root.path().string());
        return project.definitionsAt("src/app.ts", "ctx.re|ply('x')");
    };
    const Rows own{{"src/context.ts", 2, "reply"}};
    ASSERT_EQ(
        ask({{"src/context.ts", context}, {"src/types.ts", types}, {"src/router.ts", router}, {"src/app.ts", app}}),
        own);
    const struct {
        const char* label;
        testing::SourceProject::Files files;
        std::optional<Rows> expected;
    } changes[] = {
        {"the callee's declaration file changed",
         {{"src/context.ts", context},
          {"src/other.ts", other},
          {"src/types.ts", "import { Other } from './other';\nexport type Handler = (ctx: Other) => void;\n\n"},
          {"src/router.ts", router},
          {"src/app.ts", app}},
         Rows{{"src/other.ts", 3, "reply"}}},
        {"the file its type names changed",
         {{"src/context.ts", "\n" + context}, {"src/types.ts", types}, {"src/router.ts", router}, {"src/app.ts", app}},
         Rows{{"src/context.ts", 3, "reply"}}},
        {"the callee's declaration file removed",
         {{"src/context.ts", context}, {"src/router.ts", router}, {"src/app.ts", app}},
         std::nullopt},
        {"as it was",
         {{"src/context.ts", context}, {"src/types.ts", types}, {"src/router.ts", router}, {"src/app.ts", app}},
         own},
    };
    for (const auto& c : changes) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(ask(c.files), c.expected);
    }

    // Many more files read in between than are kept: the answer stays.
    testing::SourceProject::Files many{{"src/context.ts", context}, {"src/router.ts", router}};
    std::string calls = "import { Router } from './router';\n";
    for (int i = 0; i < 40; ++i) {
        const std::string n = std::to_string(i);
        many.emplace_back("src/t" + n + ".ts",
                          "import { Context } from './context';\nexport type H" + n + " = (ctx: Context) => void;\n");
        many.emplace_back("src/r" + n + ".ts", "import { H" + n + " } from './t" + n + "';\nexport class R" + n +
                                                   " {\n  on(handler: H" + n + "): void {}\n}\n");
        calls +=
            "import { R" + n + " } from './r" + n + "';\nnew R" + n + "().on((c" + n + ") => c" + n + ".reply(''));\n";
    }
    many.emplace_back("src/types.ts", types);
    many.emplace_back("src/app.ts", calls + app.substr(app.find('\n') + 1));
    for (const auto& [path, text] : many) std::ofstream(root / path, std::ios::binary) << text;
    const testing::SourceProject project(many, root.path().string());
    for (int i = 0; i < 40; i += 13) {
        SCOPED_TRACE(i);
        const std::string site = "c" + std::to_string(i) + ".re|ply('')";
        EXPECT_EQ(project.definitionsAt("src/app.ts", site.c_str()), own);
    }
    EXPECT_EQ(project.definitionsAt("src/app.ts", "ctx.re|ply('x')"), own);
    for (int i = 39; i >= 0; i -= 13) {
        SCOPED_TRACE(i);
        const std::string site = "c" + std::to_string(i) + ".re|ply('')";
        EXPECT_EQ(project.definitionsAt("src/app.ts", site.c_str()), own);
    }
}

}  // namespace
}  // namespace tolvan
