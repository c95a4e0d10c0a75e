#include <gtest/gtest.h>

#include "tests/TolvanSymbols/BuiltGrammars.h"
#include "tests/TolvanSymbols/lang/SourceProject.h"

namespace tolvan {
namespace {

using testing::SiteCase;
using Rows = std::vector<Definition>;

// A test fixture that tampers with Node's globals without their types: its
// module-level assignments through names nobody declares make them globals
// of every file; names a file binds itself, and assignments inside a
// function, make none.
const testing::SourceProject::Files kGlobalsProject = {
    {"test/fixtures/hack.js", R"(global.process = { __proto__: process, pid: 1 }

const write = process.stdout.write.bind(process.stdout)
process.stdout.write = function (chunk) {
  write('hack ' + chunk)
}
const settings = {}
settings.level = 'info'
function tune () { screen.columns = 80 }
const pino = require('../../')
pino.version = '1'
)"},
    {"lib/tools.js", R"('use strict'
function hasBeenTampered (stream) { return stream.write !== stream.constructor.prototype.write }
function build () {
  if (!hasBeenTampered(process.stdout)) return process.stdout.fd
  return process.stdout.write
}
const { pid } = process
const process2 = global.process
module.exports = { build, pid, level: settings.level, cols: screen.columns, v: pino.version }
)"},
};

TEST(JSGlobalsTest, AssignmentsThroughUndeclaredNamesAreGlobalsOfEveryFile) {
    const testing::RegisteredGrammars grammars{"typescript", "tsx", "javascript"};
    const testing::SourceProject project(kGlobalsProject);
    const std::vector<SiteCase> cases = {
        {"lib/tools.js", "hasBeenTampered(proc|ess.stdout)", Rows{{"test/fixtures/hack.js", 4, "process"}}},
        {"lib/tools.js", "const { pid } = proc|ess", Rows{{"test/fixtures/hack.js", 4, "process"}}},
        {"lib/tools.js", "return process.std|out.fd", Rows{{"test/fixtures/hack.js", 4, "stdout"}}},
        {"lib/tools.js", "return process.stdout.wri|te\n", Rows{{"test/fixtures/hack.js", 4, "write"}}},
        {"lib/tools.js", "= glo|bal.process", Rows{{"test/fixtures/hack.js", 1, "global"}}},
        {"lib/tools.js", "= global.proc|ess", Rows{{"test/fixtures/hack.js", 1, "process"}}},
        // read in the file that assigns it, before the assignment too
        {"test/fixtures/hack.js", "const write = process.stdout.wri|te.bind",
         Rows{{"test/fixtures/hack.js", 4, "write"}}},
        // a name the file binds (a constant, a require) and one assigned in
        // a function declare no global
        {"lib/tools.js", "level: settings.lev|el", std::nullopt},
        {"lib/tools.js", "cols: screen.colu|mns", std::nullopt},
        {"lib/tools.js", "v: pino.vers|ion", std::nullopt},
    };
    testing::expectSites(project, cases);
}

// A declaration file that is a script declares globals of every file with
// `declare const` and `declare function`; one that imports or exports is a
// module whose declarations are its own, and a module's own `declare const`
// is a name of that module.
TEST(JSGlobalsTest, AScriptDeclarationFileDeclaresGlobals) {
    const testing::RegisteredGrammars grammars{"typescript", "tsx", "javascript"};
    const testing::SourceProject project(testing::SourceProject::Files{
        {"src/global.d.ts", "declare const __DEV__: boolean\ndeclare function invariant(c: boolean): void\n"},
        {"src/env.d.ts", "import type { Mode } from \"./mode\"\ndeclare const hidden: Mode\n"},
        {"src/mode.ts", "export type Mode = string\n"},
        {"src/utils/global.ts", R"(declare const window: any
export function getGlobal() {
  if (typeof window !== "undefined") return window
}
)"},
        {"src/api.ts", R"(export function check() {
  if (__DEV__) invariant(true)
  return hidden
}
)"},
    });
    const struct {
        const char* path;
        const char* site;
        std::optional<Definition> first;
    } cases[] = {
        {"src/api.ts", "if (__D|EV__)", Definition{"src/global.d.ts", 1, "__DEV__"}},
        {"src/api.ts", "inva|riant(true)", Definition{"src/global.d.ts", 2, "invariant"}},
        {"src/api.ts", "return hid|den", std::nullopt},
        {"src/utils/global.ts", "return win|dow", Definition{"src/utils/global.ts", 1, "window"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.site);
        const auto rows = project.definitionsAt(c.path, c.site);
        if (!c.first) {
            EXPECT_TRUE(!rows || rows->empty());
            continue;
        }
        if (!rows || rows->empty()) {
            ADD_FAILURE() << "no answer";
            continue;
        }
        EXPECT_EQ(rows->front(), *c.first);
    }
}

}  // namespace
}  // namespace tolvan
