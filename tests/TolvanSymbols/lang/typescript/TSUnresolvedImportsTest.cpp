// A name imported from a package the root does not hold stands at its own
// import, as the language's server answers; one from a module the root
// holds still goes to its declaration.

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "tests/TolvanSymbols/BuiltGrammars.h"
#include "tests/TolvanSymbols/lang/ScriptProject.h"
#include "tests/TolvanSymbols/lang/SourceProject.h"
#include "tests/support/TempDir.h"

namespace tolvan {
namespace {

TEST(TSUnresolvedImports, StandAtTheirImport) {
    testing::RegisteredGrammars grammars{"typescript"};
    const testing::ScriptProject project(
        "typescript", {{"src/util.ts", "export function helper() {\n  return 1;\n}\n"},
                       {"src/a.test.ts",
                        "import { expect, test as it } from \"vitest\";\nimport fs from \"node:fs\";\n"
                        "import { helper } from \"./util\";\n"
                        "it(\"works\", () => {\n  expect(helper()).toBe(1);\n  fs.readFileSync(\"x\");\n});\n"}});
    const struct {
        const char* site;
        const char* definitions;
    } cases[] = {
        {"|expect(helper())", "src/a.test.ts:1"}, {"|it(\"works\"", "src/a.test.ts:1"},
        {"import { |expect,", "src/a.test.ts:1"}, {"  |fs.readFileSync", "src/a.test.ts:2"},
        {"expect(|helper())", "src/util.ts:1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.site);
        EXPECT_EQ(project.definitions("src/a.test.ts", c.site), c.definitions);
    }
}

// A package's name that a folder of the root also bears (src/adapters/next.ts
// for the package "next") does not make its types the folder's: a type
// imported from it that no declaration answers stands at its import.
TEST(TSUnresolvedImports, APackageNamedLikeAFolderStillStandsAtItsImport) {
    testing::RegisteredGrammars grammars{"typescript"};
    const testing::ScriptProject project("typescript",
                                         {{"src/adapters/next.ts", "export const adapter = 1;\n"},
                                          {"src/adapters/use.ts",
                                           "import type {\n  NextApiRequest,\n  NextApiResponse,\n} from 'next';\n"
                                           "import { adapter } from './next';\n"
                                           "let r: NextApiResponse;\nlet q: NextApiRequest = adapter;\n"}});
    const struct {
        const char* site;
        const char* definitions;
    } cases[] = {
        {"r: |NextApiResponse", "src/adapters/use.ts:3"},
        {"  |NextApiResponse,", "src/adapters/use.ts:3"},
        {"q: |NextApiRequest", "src/adapters/use.ts:2"},
        {"= |adapter;", "src/adapters/next.ts:1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.site);
        EXPECT_EQ(project.definitions("src/adapters/use.ts", c.site), c.definitions);
    }
}

// A name imported from a path that leads to no file of the root (a relative
// one, or one a tsconfig alias maps into a folder the package does not ship)
// has no declaration either: it stands at its import. A path to a file of
// any form the language loads (a module, a folder, a JSON file) is followed.
TEST(TSUnresolvedImports, APathToNoFileOfTheRootStandsAtItsImport) {
    testing::RegisteredGrammars grammars{"typescript", "tsx"};
    const testing::SourceProject::Files files = {
        {"tsconfig.json", R"({"compilerOptions": {"paths": {"@/test/*": ["./test/*"], "@/lib/*": ["./src/lib/*"]}}})"},
        {"src/lib/util.ts", "export function helper() {\n  return 1;\n}\n"},
        {"src/parts/index.ts", "export const part = 1;\n"},
        {"src/data.json", "{\"x\": 1}\n"},
        {"src/a.test.tsx", R"(import { render, screen } from "@/test/render";
import { helper } from "@/lib/util";
import { missing } from "./gone";
import { part } from "./parts";
render();
screen.getByRole("grid");
helper();
missing();
part;
)"},
    };
    const testing::TempDir root;
    testing::writeFiles(root.path(), files);
    const testing::SourceProject project(files, root.path().string());
    using Rows = std::vector<Definition>;
    const std::vector<testing::SiteCase> cases = {
        {"src/a.test.tsx", "\n|render();", Rows{{"src/a.test.tsx", 1, "render"}}},
        {"src/a.test.tsx", "\n|screen.getByRole", Rows{{"src/a.test.tsx", 1, "screen"}}},
        {"src/a.test.tsx", "import { render, |screen }", Rows{{"src/a.test.tsx", 1, "screen"}}},
        {"src/a.test.tsx", "\n|missing();", Rows{{"src/a.test.tsx", 3, "missing"}}},
        {"src/a.test.tsx", "\n|helper();", Rows{{"src/lib/util.ts", 1, "helper"}}},
        {"src/a.test.tsx", "\n|part;", Rows{{"src/parts/index.ts", 1, "part"}}},
    };
    testing::expectSites(project, cases);
}

// A function with overload signatures, and an interface merged with a
// constant of its name, are shown at their first declaration.
TEST(TSFirstDeclarations, OverloadsAndMergedNamesLeadWithTheFirst) {
    testing::RegisteredGrammars grammars{"typescript"};
    const testing::SourceProject project({
        {"src/ops.ts",
         "export function reduce(a: number): number;\nexport function reduce(a: string): string;\n"
         "export function reduce(a: any): any {\n  return a;\n}\n"
         "export interface ZodEmail {\n  kind: string;\n}\nexport const ZodEmail = 1;\n"},
        {"src/use.ts", "import { reduce, ZodEmail } from \"./ops\";\nreduce(1);\nconsole.log(ZodEmail);\n"},
        {"src/self.ts",
         "export type Code = \"a\" | \"b\";\nexport const Code = { a: \"a\" };\nconsole.log(Code.a);\n"
         "export function twice(a: number): number;\nexport function twice(a: any) {\n  return a;\n}\n"
         "twice(2);\n"},
        {"src/index.ts", "export { reduce } from \"./ops\";\n"},
    });
    const struct {
        const char* path;
        const char* site;
        Definition first;
    } cases[] = {
        {"src/use.ts", "|reduce(1)", {"src/ops.ts", 1, "reduce"}},
        {"src/use.ts", "import { |reduce,", {"src/ops.ts", 1, "reduce"}},
        {"src/use.ts", "console.log(|ZodEmail)", {"src/ops.ts", 6, "ZodEmail"}},
        {"src/index.ts", "export { |reduce }", {"src/ops.ts", 1, "reduce"}},
        // the same within the declaring file
        {"src/self.ts", "console.log(|Code.a)", {"src/self.ts", 1, "Code"}},
        {"src/self.ts", "|twice(2)", {"src/self.ts", 4, "twice"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.path) + " " + c.site);
        const auto rows = project.definitionsAt(c.path, c.site);
        ASSERT_TRUE(rows && !rows->empty());
        EXPECT_EQ(rows->front(), c.first);
    }
}

// A name a module of the root re-exports from a package the root does not
// hold (`export { produce as createNextState } from 'immer'`), directly or
// through another re-export, leads to no declaration: the import that
// binds it is the answer. One the module declares, or re-exports from a
// module of the root, is still followed.
TEST(TSUnresolvedImports, ANameReExportedFromAPackageTheRootLacksStandsAtItsImport) {
    testing::RegisteredGrammars grammars{"typescript"};
    const testing::ScriptProject project(
        "typescript", {{"src/index.ts",
                        "export { produce as createNextState, current } from 'immer';\n"
                        "export { helper } from './util';\nexport { current as now } from './index';\n"
                        "export function own() {}\n"},
                       {"src/util.ts", "export function helper() {}\n"},
                       {"src/lib/use.ts",
                        "import { createNextState, now,\n  helper, own } from '../index';\n"
                        "createNextState(1);\n"}});
    const struct {
        const char* site;
        const char* definitions;
    } cases[] = {
        {"import { |createNextState", "src/lib/use.ts:1"},
        {"import { createNextState, |now", "src/lib/use.ts:1"},
        {"  |helper, own", "src/util.ts:1"},
        {"helper, |own", "src/index.ts:4"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.site);
        EXPECT_EQ(project.definitions("src/lib/use.ts", c.site), c.definitions);
    }
}

}  // namespace
}  // namespace tolvan
