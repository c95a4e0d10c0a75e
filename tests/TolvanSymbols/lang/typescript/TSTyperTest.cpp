#include "TolvanSymbols/lang/typescript/TSTyper.h"

#include <gtest/gtest.h>

#include "tests/TolvanSymbols/BuiltGrammars.h"
#include "tests/TolvanSymbols/lang/SourceProject.h"

namespace tolvan {
namespace {

using testing::SiteCase;
using Rows = std::vector<Definition>;

TEST(TSTyper, ReceiversAreTypedFromAnnotationsValuesContextAndRecordedTypes) {
    testing::RegisteredGrammars grammars{"typescript", "javascript"};
    const testing::SourceProject project(testing::SourceProject::Files{
        {"src/types.ts", R"(export class C { m() {} }
export class D { m() {} }
export const useCart = defineStore('cart', { actions: { add() {} } });
)"},
        {"src/t.ts", R"(import { C, D, useCart } from './types';
export function f(p: Promise<C>, q: Array<C>, r: Box<C>) {
  const a: C = new D();
  a.m();
  let b = new C();
  let b = new D();
  b.m();
  p.m();
  q.m();
  r.m();
  const cart = useCart();
  cart.add();
  const v1 = new C(); const v2 = v1; const v3 = v2; const v4 = v3; const v5 = v4; const v6 = v5; const v7 = v6;
  v7.m();
  const w1 = new C(); const w2 = w1; const w3 = w2; const w4 = w3; const w5 = w4; const w6 = w5; const w7 = w6; const w8 = w7;
  w8.m();
  (a as D).m();
  later.m();
  const later = new C();
  try {} catch (e) { e.m(); }
}
class K {
  run() {
    const g = () => this.run();
    const h = function () { return this.run(); };
  }
}
)"},
        {"src/c.js", R"(export default {
  methods: {
    one() { this.two(); },
    two() {},
  },
  computed: {
    near: { fn() { return this.two(); } },
    far: { deeper: { fn() { return this.two(); } } },
  },
};
)"},
    });
    // An empty Rows and std::nullopt are different expectations and cannot be swapped. The spaces
    // before r.m() keep that site from also matching the end of later.m(). The chain from v7
    // passes v6 to v1 and then new C(), seven steps; w8 adds one more and crosses the limit.
    const std::vector<SiteCase> cases = {
        {"src/t.ts", "a.|m();", Rows{{"src/types.ts", 1, "m"}}},  // the annotation, not the value
        {"src/t.ts", "b.|m();", Rows{{"src/types.ts", 2, "m"}}},  // the later declaration of the block
        {"src/t.ts", "p.|m();", Rows{{"src/types.ts", 1, "m"}}},  // a promise stands for its argument
        {"src/t.ts", "q.|m();", std::nullopt},                    // an array of C is no C
        {"src/t.ts", "  r.|m();", Rows{}},                        // a user generic names itself
        {"src/t.ts", "cart.a|dd();", Rows{{"src/types.ts", 3, "add"}}},
        // Seven steps to the constructor are typed, eight are not.
        {"src/t.ts", "v7.|m();", Rows{{"src/types.ts", 1, "m"}}},
        {"src/t.ts", "w8.|m();", std::nullopt},
        {"src/t.ts", "(a as D).|m();", Rows{{"src/types.ts", 2, "m"}}},
        {"src/t.ts", "later.|m();", std::nullopt},  // declared after the use
        {"src/t.ts", "{ e.|m(); }", std::nullopt},
        {"src/t.ts", "() => this.r|un()", Rows{{"src/t.ts", 23, "run"}}},
        {"src/t.ts", "return this.r|un()", std::nullopt},
        {"src/c.js", "one() { this.t|wo(); }", Rows{{"src/c.js", 4, "two"}}},
        {"src/c.js", "near: { fn() { return this.t|wo(); } }", Rows{{"src/c.js", 4, "two"}}},
        {"src/c.js", "deeper: { fn() { return this.t|wo(); } }", std::nullopt},
    };
    testing::expectSites(project, cases);
}

// `using` and `await using` bind like `const`: the name has its initial
// value's type, and stands where it is declared. A plain assignment declares
// nothing.
TEST(TSTyper, UsingDeclarationsBindLikeConst) {
    testing::RegisteredGrammars grammars{"typescript"};
    const testing::SourceProject project(testing::SourceProject::Files{
        {"src/res.ts", R"(export class Handle { close() {} }
export class Lock { close() {} }
export async function run() {
  using handle = new Handle();
  handle.close();
  await using lock = new Lock();
  lock.close();
  let kept: Handle;
  kept = new Lock();
  kept.close();
}
)"},
    });
    const std::vector<SiteCase> cases = {
        {"src/res.ts", "handle.cl|ose();", Rows{{"src/res.ts", 1, "close"}}},
        {"src/res.ts", "lock.cl|ose();", Rows{{"src/res.ts", 2, "close"}}},
        {"src/res.ts", "|handle.close();", Rows{{"src/res.ts", 4, "handle"}}},
        {"src/res.ts", "|lock.close();", Rows{{"src/res.ts", 6, "lock"}}},
        {"src/res.ts", "kept.cl|ose();", Rows{{"src/res.ts", 1, "close"}}},
    };
    testing::expectSites(project, cases);
}

}  // namespace
}  // namespace tolvan
