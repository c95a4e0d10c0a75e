// How script languages spell names: letter case counts in every language
// but PHP (a module variable never answers for a class of the same letters,
// nor a function for a type), and "$" is a letter of TypeScript names.

#include <gtest/gtest.h>

#include "tests/TolvanSymbols/BuiltGrammars.h"
#include "tests/TolvanSymbols/lang/ScriptProject.h"

namespace tolvan {
namespace {

TEST(ScriptNames, LetterCaseCountsOutsidePHP) {
    const struct Case {
        const char* pack;
        std::vector<std::pair<std::string, std::string>> files;
        const char* path;
        const char* site;
        const char* definitions;
    } cases[] = {
        // The module variable is no declared type: the class must not stand in for it.
        {"python",
         {{"pkg/wrappers.py", "class Request:\n    pass\n"},
          {"pkg/globals.py", "request = object()\n"},
          {"pkg/__init__.py", "from .wrappers import Request as Request\nfrom .globals import request as request\n"}},
         "pkg/__init__.py",
         "from .globals import |request as request",
         ""},
        {"python",
         {{"pkg/wrappers.py", "class Request:\n    pass\n"},
          {"pkg/globals.py", "request = object()\n"},
          {"pkg/__init__.py", "from .wrappers import Request as Request\nfrom .globals import request as request\n"}},
         "pkg/__init__.py",
         "from .wrappers import |Request as Request",
         "pkg/wrappers.py:1"},
        {"typescript",
         {{"src/types.ts", "export type Literal = string;\n"},
          {"src/lib.ts", "export function literal(v: string) {\n  return v;\n}\n"},
          {"src/main.ts", "import * as lib from \"./lib\";\nlib.literal(\"a\");\n"}},
         "src/main.ts",
         "lib.|literal(",
         "src/lib.ts:1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.path) + " " + c.site);
        testing::RegisteredGrammars grammars{c.pack};
        const testing::ScriptProject project(c.pack, c.files);
        EXPECT_EQ(project.definitions(c.path, c.site), c.definitions);
    }
}

TEST(ScriptNames, DollarNamesResolveLikeAnyOther) {
    testing::RegisteredGrammars grammars{"typescript"};
    const testing::ScriptProject project(
        "typescript",
        {{"src/core.ts",
          "export class $Registry<T, S> {\n  add(t: T) {}\n}\nexport function $constructor(n: string) {\n  return "
          "n;\n}\n"},
         {"src/use.ts",
          "import * as core from \"./core\";\nimport { $Registry } from \"./core\";\n"
          "export function make<T, S>() {\n  return new $Registry<T, S>();\n}\ncore.$constructor(\"x\");\n"}});
    const struct {
        const char* site;
        const char* definitions;
    } cases[] = {
        {"return new |$Registry<T, S>()", "src/core.ts:1"},
        {"core.|$constructor(", "src/core.ts:4"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.site);
        EXPECT_EQ(project.definitions("src/use.ts", c.site), c.definitions);
    }
}

}  // namespace
}  // namespace tolvan
