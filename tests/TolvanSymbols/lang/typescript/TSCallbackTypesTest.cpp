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

}  // namespace
}  // namespace tolvan
