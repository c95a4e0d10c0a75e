// A rest parameter is a local of its function like any other parameter: a
// name read in the body goes to the parameter, never to a module-level
// declaration of the same name elsewhere.

#include <gtest/gtest.h>

#include "tests/TolvanSymbols/BuiltGrammars.h"
#include "tests/TolvanSymbols/lang/ScriptProject.h"

namespace tolvan {
namespace {

const char* const kRestParameterSource =
    "export function concat(...args: number[]): number {\n"        // 1
    "  return args.length;\n"                                      // 2
    "}\n"                                                          // 3
    "export const wrap = (...items: string[]) => items[0];\n"      // 4
    "export function outer(first: string, ...rest: string[]) {\n"  // 5
    "  return (...inner: string[]) => rest.concat(inner);\n"       // 6
    "}\n";                                                         // 7

TEST(TSRestParameters, AreLocalsOfTheirFunction) {
    testing::RegisteredGrammars grammars{"typescript"};
    const testing::ScriptProject project(
        "typescript", {{"src/rest.ts", kRestParameterSource},
                       {"src/names.ts", "export const args = 1;\nexport const items = 2;\nexport const rest = 3;\n"}});
    const struct {
        const char* site;
        const char* definitions;
    } cases[] = {
        {"return |args.length", "src/rest.ts:1"},
        {"=> |items[0]", "src/rest.ts:4"},
        {"=> |rest.concat", "src/rest.ts:5"},
        {"rest.concat(|inner)", "src/rest.ts:6"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.site);
        EXPECT_EQ(project.definitions("src/rest.ts", c.site), c.definitions);
    }
}

}  // namespace
}  // namespace tolvan
