#include "TolvanSymbols/lang/typescript/TSCallbackTypes.h"

#include <gtest/gtest.h>

#include "tests/TolvanSymbols/BuiltGrammars.h"
#include "tests/TolvanSymbols/lang/SourceProject.h"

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

// A callee's parameter typed by a named function type (an alias, an
// interface of call signatures; declared in another file or the callee's)
// types the callback's parameters by that type's signature; a parameter
// typed by a class, or a callback parameter past the signature's, takes
// none. The asking file's class with the same method is the decoy.
TEST_F(TSCallbackTypesTest, ACallbackTypedByANamedFunctionTypeTakesItsSignaturesTypes) {
    const testing::SourceProject project(testing::SourceProject::Files{
        {"src/context.ts", "export class Context {\n  reply(text: string): void {}\n}\n"},
        {"src/types.ts", R"(import { Context } from './context';
export type Handler = (ctx: Context) => void;
export interface Listener {
  (path: string, ctx: Context): void;
}
)"},
        {"src/router.ts", R"(import { Handler, Listener } from './types';
import { Context } from './context';
interface Local {
  (ctx: Context): void;
}
export class Router {
  on(path: string, handler: Handler): void {}
  listen(listener: Listener): void {}
  local(hook: Local): void {}
  plain(value: Context): void {}
}
)"},
        {"src/app.ts", R"(import { Router } from './router';
class Decoy { reply() {} }
const router = new Router();
router.on('/', (ctx) => ctx.reply('x'));
router.listen((path, ctx) => ctx.reply(path));
router.local(function (ctx) { ctx.reply('y'); });
router.plain((ctx) => ctx.reply('z'));
router.on('/', (ctx, extra) => extra.reply('w'));
)"},
    });
    const Rows reply{{"src/context.ts", 2, "reply"}};
    const std::vector<SiteCase> cases = {
        {"src/app.ts", "(ctx) => ctx.re|ply('x')", reply}, {"src/app.ts", "ctx) => ctx.re|ply(path)", reply},
        {"src/app.ts", "ctx.re|ply('y')", reply},          {"src/app.ts", "ctx.re|ply('z')", std::nullopt},
        {"src/app.ts", "extra.re|ply('w')", std::nullopt},
    };
    testing::expectSites(project, cases);
}

}  // namespace
}  // namespace tolvan
