// Type parameters, mapped-type keys and inferred types answer their own
// declaration in the signature around them, never a type of the same name
// elsewhere.

#include <gtest/gtest.h>

#include "tests/TolvanSymbols/BuiltGrammars.h"
#include "tests/TolvanSymbols/lang/ScriptProject.h"

namespace tolvan {
namespace {

const char* const kTypeParameterSource =
    "export type Omit2<T, K extends keyof T> = Pick<T, Exclude<keyof T, K>>;\n"  // 1
    "export type Flags<Shape> = {\n"                                             // 2
    "  [k in keyof Shape]: boolean;\n"                                           // 3
    "};\n"                                                                       // 4
    "export type Elem<A> = A extends Array<infer U> ? U : never;\n"              // 5
    "export class Box<T> {\n"                                                    // 6
    "  map<R>(f: (t: T) => R): Box<R> {\n"                                       // 7
    "    return new Box<R>();\n"                                                 // 8
    "  }\n"                                                                      // 9
    "}\n"                                                                        // 10
    "export function first<T>(items: T[]): T {\n"                                // 11
    "  const inner = <T,>(x: T): T => x;\n"                                      // 12
    "  return items[0];\n"                                                       // 13
    "}\n";                                                                       // 14

TEST(TSTypeParameters, AnswerTheirDeclarationInTheSignature) {
    // Declared before the project, so it is destroyed after it.
    testing::RegisteredGrammars grammars{"typescript"};
    // The second file exports classes named T and R, so a lookup that went by name alone could
    // land there and fail the comparison.
    const testing::ScriptProject project("typescript", {{"src/types.ts", kTypeParameterSource},
                                                        {"src/other.ts", "export class T {}\nexport class R {}\n"}});
    const struct {
        // The bar marks the queried spot and is not in the source. The text around it singles out
        // one use among many of the same letter.
        const char* site;
        const char* definitions;
    } cases[] = {
        {"Pick<|T, Exclude", "src/types.ts:1"},    {"Exclude<keyof T, |K>", "src/types.ts:1"},
        {"[k in keyof |Shape]", "src/types.ts:2"}, {"? |U : never", "src/types.ts:5"},
        {"(t: |T) => R", "src/types.ts:6"},        {"(t: T) => |R): Box", "src/types.ts:7"},
        {"new Box<|R>()", "src/types.ts:7"},       {"(items: |T[])", "src/types.ts:11"},
        {"(x: |T): T => x", "src/types.ts:12"},  // the nearest signature's own T
        {"|Box<R> {", "src/types.ts:6"},         // a class of the file stays a class
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.site);
        // A mismatch does not stop the loop, so one run reports every failing site.
        EXPECT_EQ(project.definitions("src/types.ts", c.site), c.definitions);
    }
}

}  // namespace
}  // namespace tolvan
