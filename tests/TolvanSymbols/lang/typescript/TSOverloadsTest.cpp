#include "TolvanSymbols/lang/typescript/TSOverloads.h"

#include <gtest/gtest.h>

#include "tests/TolvanSymbols/BuiltGrammars.h"
#include "tests/TolvanSymbols/lang/SourceProject.h"

namespace tolvan {
namespace {

using testing::SiteCase;
using Rows = std::vector<Definition>;

// A call of an overloaded function stands for the first signature whose
// parameters take its arguments, by arity and by each literal's kind, in
// the function's own file and in a file that imports it.
TEST(TSOverloads, CallsLeadToTheSignatureTheirArgumentsMatch) {
    testing::RegisteredGrammars grammars{"typescript"};
    const testing::SourceProject project(testing::SourceProject::Files{
        {"src/parse.ts", R"(export function parse(text: string): string;
export function parse(value: bigint, radix?: number): bigint;
export function parse(value: number | boolean): number;
export function parse(flag: 'on' | 'off', ...rest: string[]): void;
export function parse(input: any, more?: any): any { return input; }
parse(false);
)"},
        {"src/use.ts", R"(import { parse } from './parse';
parse('text');
parse(10n);
parse(-1n, 16);
parse(42);
parse(true);
parse('on', 'a', 'b');
parse(value);
parse(...values);
parse();
)"},
    });
    const auto at = [](std::int64_t line) { return Rows{{"src/parse.ts", line, "parse"}}; };
    const std::vector<SiteCase> cases = {
        {"src/use.ts", "pa|rse('text');", at(1)},
        {"src/use.ts", "pa|rse(10n);", at(2)},
        {"src/use.ts", "pa|rse(-1n, 16);", at(2)},  // an optional parameter given
        {"src/use.ts", "pa|rse(42);", at(3)},       // a union of kinds
        {"src/use.ts", "pa|rse(true);", at(3)},
        {"src/use.ts", "pa|rse('on', 'a', 'b');", at(4)},  // too many for the first, the rest for the fourth
        {"src/use.ts", "pa|rse(value);", at(1)},           // an argument of unknown kind fits any
        {"src/use.ts", "pa|rse(...values);", at(1)},       // a spread: the first, as before
        {"src/use.ts", "pa|rse();", at(1)},                // none matches: the first
        {"src/parse.ts", "pa|rse(false);", at(3)},
    };
    testing::expectSites(project, cases);
}

// A call of a function with overload signatures returns what they declare,
// not what its body's own signature says (callers never see it): with the
// body unannotated or typed loosely, beside a prototype that makes the
// function an old-style constructor too, from its own file and another.
TEST(TSOverloads, ACallReturnsWhatItsOverloadsDeclare) {
    testing::RegisteredGrammars grammars{"typescript"};
    const testing::SourceProject project(testing::SourceProject::Files{
        {"src/s.ts", "export class S<T = any> {\n  trim(): string { return ''; }\n}\n"},
        {"src/make.ts", R"(import { S } from './s';
export function make(): S;
export function make<T>(): S<T>;
export function make() { return build(); }
make.prototype = S.prototype;
// A body typed loosely, overloads split by a comment.
function loose(a: string): S;
// the other
function loose(a: number): S;
function loose(a: any): any { return a; }
export function own() { return loose(1).trim(); }
)"},
        {"src/app.ts", R"(import { make } from './make';
class Decoy { trim() {} }
make().trim();
)"},
    });
    const Rows trim{{"src/s.ts", 2, "trim"}};
    const std::vector<SiteCase> cases = {
        {"src/app.ts", "make().tr|im()", trim},
        {"src/make.ts", "loose(1).tr|im()", trim},
    };
    testing::expectSites(project, cases);
}

}  // namespace
}  // namespace tolvan
