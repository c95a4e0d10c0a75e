// A name a module declares both as a value and as a type (an enum-like
// constant with a type of its keys) is the value where a member is read on
// it, in an expression or a typeof, in its own file and where it is imported;
// where it names a type it stays the type.

#include <gtest/gtest.h>

#include "tests/TolvanSymbols/BuiltGrammars.h"
#include "tests/TolvanSymbols/lang/ScriptProject.h"

namespace tolvan {
namespace {

const char* const kCodesSource =
    "export const Code = {\n"                                               // 1
    "  invalid: 'invalid',\n"                                               // 2
    "  custom: 'custom',\n"                                                 // 3
    "};\n"                                                                  // 4
    "export type Code = keyof typeof Code;\n"                               // 5
    "export interface Issue {\n"                                            // 6
    "  code: typeof Code.custom;\n"                                         // 7
    "  kind: Code;\n"                                                       // 8
    "}\n"                                                                   // 9
    "export function isCustom(c: string) { return c === Code.custom; }\n";  // 10

const char* const kUserSource =
    "import { Code } from './codes';\n"             // 1
    "export function message(c: Code): string {\n"  // 2
    "  switch (c) {\n"                              // 3
    "    case Code.invalid: return 'bad';\n"        // 4
    "  }\n"                                         // 5
    "  return '';\n"                                // 6
    "}\n";                                          // 7

TEST(TSValueAndTypeNames, AMemberIsReadOnTheValue) {
    testing::RegisteredGrammars grammars{"typescript"};
    const testing::ScriptProject project("typescript", {{"src/codes.ts", kCodesSource}, {"src/user.ts", kUserSource}});
    const struct {
        const char* file;
        const char* site;
        const char* definitions;
    } cases[] = {
        {"src/codes.ts", "typeof |Code.custom", "src/codes.ts:1"},
        {"src/codes.ts", "c === |Code.custom", "src/codes.ts:1"},
        {"src/codes.ts", "kind: |Code;", "src/codes.ts:5 src/codes.ts:1"},  // the type first
        {"src/user.ts", "case |Code.invalid", "src/codes.ts:1"},
        {"src/user.ts", "(c: |Code)", "src/codes.ts:5 src/codes.ts:1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.site);
        EXPECT_EQ(project.definitions(c.file, c.site), c.definitions);
    }
}

}  // namespace
}  // namespace tolvan
