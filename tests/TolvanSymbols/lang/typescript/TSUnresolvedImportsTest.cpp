// A name imported from a package the root does not hold stands at its own
// import, as the language's server answers; one from a module the root
// holds still goes to its declaration.

#include <gtest/gtest.h>

#include "tests/TolvanSymbols/BuiltGrammars.h"
#include "tests/TolvanSymbols/lang/ScriptProject.h"

namespace tolvan {
namespace {

TEST(TSUnresolvedImports, StandAtTheirImport) {
    testing::RegisteredGrammars grammars{"typescript"};
    const testing::ScriptProject project(
        "typescript",
        {{"src/util.ts", "export function helper() {\n  return 1;\n}\n"},
         {"src/a.test.ts", "import { expect, test as it } from \"vitest\";\nimport fs from \"node:fs\";\n"
                           "import { helper } from \"./util\";\n"
                           "it(\"works\", () => {\n  expect(helper()).toBe(1);\n  fs.readFileSync(\"x\");\n});\n"}});
    const struct {
        const char* site;
        const char* definitions;
    } cases[] = {
        {"|expect(helper())", "src/a.test.ts:1"},
        {"|it(\"works\"", "src/a.test.ts:1"},
        {"import { |expect,", "src/a.test.ts:1"},
        {"  |fs.readFileSync", "src/a.test.ts:2"},
        {"expect(|helper())", "src/util.ts:1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.site);
        EXPECT_EQ(project.definitions("src/a.test.ts", c.site), c.definitions);
    }
}

// A function with overload signatures, and an interface merged with a
// constant of its name, are shown at their first declaration.
TEST(TSFirstDeclarations, OverloadsAndMergedNamesLeadWithTheFirst) {
    testing::RegisteredGrammars grammars{"typescript"};
    const testing::ScriptProject project(
        "typescript",
        {{"src/ops.ts", "export function reduce(a: number): number;\nexport function reduce(a: string): string;\n"
                        "export function reduce(a: any): any {\n  return a;\n}\n"
                        "export interface ZodEmail {\n  kind: string;\n}\nexport const ZodEmail = 1;\n"},
         {"src/use.ts", "import { reduce, ZodEmail } from \"./ops\";\nreduce(1);\nconsole.log(ZodEmail);\n"}});
    const struct {
        const char* site;
        const char* first;
    } cases[] = {
        {"|reduce(1)", "src/ops.ts:1"},
        {"import { |reduce,", "src/ops.ts:1"},
        {"console.log(|ZodEmail)", "src/ops.ts:6"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.site);
        const std::string rows = project.definitions("src/use.ts", c.site);
        EXPECT_EQ(rows.substr(0, rows.find(' ')), c.first);
    }
}

}  // namespace
}  // namespace tolvan
