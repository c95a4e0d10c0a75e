#include "TolvanSymbols/lang/typescript/TSExports.h"

#include <tuple>

#include <gtest/gtest.h>

#include "TolvanSymbols/lang/typescript/TSExportFacts.h"
#include "tests/TolvanSymbols/BuiltGrammars.h"
#include "tests/TolvanSymbols/lang/SourceProject.h"

namespace tolvan {
namespace {

using testing::SiteCase;
using Rows = std::vector<Definition>;

// Locals, renames, re-exports, fields and CommonJS exports, in TypeScript and
// JavaScript; each file holds a decoy of the same name elsewhere so that a
// search by name would answer wrongly.
const testing::SourceProject::Files kTSExportsProject = {
    {"src/models/user.ts", R"(export class User {
  constructor(public readonly name: string, private email: string) {}
  describe(): string { return this.email; }
  rename(next: string): User { return new User(next, this.email); }
}
)"},
    {"src/models/repo.ts", R"(import { User } from './user';
export class Repository {
  first(): User { return new User('a', 'b'); }
  describe(): string { return 'repo'; }
}
)"},
    {"src/models/index.ts", R"(export * from './user';
export { Repository as Store } from './repo';
)"},
    {"src/config.ts", R"(export const DEFAULTS = {
  level: 'info',
  retries: 3,
};
export function bump(): number { return 1; }
export function makeRepo(): Repository { return new Repository(); }
import { Repository } from './models/repo';
)"},
    {"src/app.ts", R"(import { Store, User } from './models';
import { DEFAULTS, bump as increment, makeRepo } from './config';
let started = false;
export function main(names: string[], level = 'x') {
  const store = new Store();
  const first = store.first();
  first.describe();
  for (const name of names) { first.rename(name); }
  const { retries } = DEFAULTS;
  function local() { return retries; }
  try { increment(); } catch (problem) { console.log(problem); }
  started = !started;
  makeRepo().describe();
  return [DEFAULTS.level, level, local(), names];
}
)"},
    {"lib/logger.js", R"(class Logger {
  constructor(prefix) {
    this.prefix = prefix;
    this.lines = [];
  }
  flush() { const out = this.lines.join(); this.lines = []; return out; }
}
module.exports = { Logger };
)"},
    {"lib/defaults.js", R"(const DEFAULTS = { width: 8 };
exports.DEFAULTS = DEFAULTS;
module.exports.clamp = function clamp(value) { return value; };
)"},
    {"lib/format.js", R"(module.exports = function format(value, width = 8) {
  return String(value).padStart(width);
};
)"},
    {"app.js", R"(const { Logger } = require('./lib/logger');
const { DEFAULTS, clamp: limit } = require('./lib/defaults');
const format = require('./lib/format');
const logger = new Logger('x');
logger.flush();
logger.lines.length;
format(limit(DEFAULTS.width));
function show({ DEFAULTS }) { return DEFAULTS; }
)"},
};

class TSExportsTest : public ::testing::Test {
protected:
    testing::RegisteredGrammars grammars{"typescript", "tsx", "javascript"};
};

TEST_F(TSExportsTest, EachKindLeadsWhereTheLanguageServerGoes) {
    const testing::SourceProject project(kTSExportsProject);
    const std::vector<SiteCase> cases = {
        // A local's type from a method's declared return type ranks its member first.
        {"src/app.ts", "first.desc|ribe()", Rows{{"src/models/user.ts", 3, "describe"}}},
        {"src/app.ts", "first.ren|ame(name)", Rows{{"src/models/user.ts", 4, "rename"}}},
        // ... and from a module-level function's declared return type.
        {"src/app.ts", "makeRepo().desc|ribe()", Rows{{"src/models/repo.ts", 4, "describe"}}},
        // Locals and parameters, a module-level let, loop, catch and destructured names.
        {"src/app.ts", "const first = sto|re.first()", Rows{{"src/app.ts", 5, "store"}}},
        {"src/app.ts", "fir|st.describe()", Rows{{"src/app.ts", 6, "first"}}},
        {"src/app.ts", "rename(na|me)", Rows{{"src/app.ts", 8, "name"}}},
        {"src/app.ts", "for (const name of na|mes)", Rows{{"src/app.ts", 4, "names"}}},
        {"src/app.ts", "level, lo|cal()", Rows{{"src/app.ts", 10, "local"}}},
        {"src/app.ts", "DEFAULTS.level, le|vel", Rows{{"src/app.ts", 4, "level"}}},
        {"src/app.ts", "return retr|ies;", Rows{{"src/app.ts", 9, "retries"}}},
        {"src/app.ts", "console.log(probl|em)", Rows{{"src/app.ts", 11, "problem"}}},
        {"src/app.ts", "started = !star|ted", Rows{{"src/app.ts", 3, "started"}}},
        // Renames: through an import alias and through an export alias.
        {"src/app.ts", "try { incr|ement()", Rows{{"src/config.ts", 5, "bump"}}},
        {"src/app.ts", "bump as incr|ement", Rows{{"src/config.ts", 5, "bump"}}},
        {"src/app.ts", "import { St|ore, User }", Rows{{"src/models/repo.ts", 2, "Repository"}}},
        {"src/app.ts", "new St|ore()", Rows{{"src/models/repo.ts", 2, "Repository"}}},
        {"src/models/index.ts", "{ Repos|itory as Store }", Rows{{"src/models/repo.ts", 2, "Repository"}}},
        // A re-exporting module's specifier goes to the file.
        {"src/models/index.ts", "export * from './us|er'", Rows{{"src/models/user.ts", 1, ""}}},
        // Object-literal keys reached through a constant, imported or destructured.
        {"src/app.ts", "DEFAULTS.le|vel", Rows{{"src/config.ts", 2, "level"}}},
        // JavaScript fields assigned in the constructor.
        {"lib/logger.js", "const out = this.li|nes", Rows{{"lib/logger.js", 4, "lines"}}},
        {"app.js", "logger.li|nes.length", Rows{{"lib/logger.js", 4, "lines"}}},
        {"app.js", "logger.fl|ush()", Rows{{"lib/logger.js", 6, "flush"}}},
        // CommonJS: the destructuring names the export, a use the declaration.
        {"app.js", "const { Log|ger }", Rows{{"lib/logger.js", 8, "Logger"}}},
        {"app.js", "const { DEFA|ULTS, clamp", Rows{{"lib/defaults.js", 2, "DEFAULTS"}}},
        {"app.js", "clamp: lim|it }", Rows{{"lib/defaults.js", 3, "clamp"}}},
        {"app.js", "DEFAULTS.wid|th", Rows{{"lib/defaults.js", 1, "width"}}},
        {"app.js", "format(lim|it(", Rows{{"lib/defaults.js", 3, "clamp"}}},
        {"app.js", "new Log|ger('x')", Rows{{"lib/logger.js", 1, "Logger"}}},
        // A function assigned to module.exports is what requiring the module gives.
        {"app.js", "form|at(limit", Rows{{"lib/format.js", 1, "format"}}},
        {"lib/format.js", "padStart(wid|th)", Rows{{"lib/format.js", 1, "width"}}},
        // A destructured parameter shadows a required name.
        {"app.js", "return DEFA|ULTS; }", Rows{{"app.js", 8, "DEFAULTS"}}},
        // A same-named local of another function is not a declaration here.
        {"lib/logger.js", "return o|ut;", Rows{{"lib/logger.js", 6, "out"}}},
    };
    testing::expectSites(project, cases);
}

TEST_F(TSExportsTest, ExportsFactsListWhatEachModuleExports) {
    const testing::SourceProject project(kTSExportsProject);
    const auto exportsOf = [&](const std::string& path) -> std::optional<TypeFacts> {
        for (const TypeFacts& t : project.facts(path).types)
            if (t.name.starts_with(TSExportFacts::kExportsPrefix)) return t;
        return std::nullopt;
    };
    const auto index = exportsOf("src/models/index.ts");
    ASSERT_TRUE(index);
    EXPECT_EQ(index->name, "(exports) models");  // an index file goes by its folder
    ASSERT_EQ(index->supers.size(), 1u);
    EXPECT_EQ(index->supers[0].name, "(exports) user");
    EXPECT_EQ(index->supers[0].module, "src/models/user");
    ASSERT_EQ(index->members.size(), 1u);
    EXPECT_EQ(index->members[0].name, "Store");
    EXPECT_EQ(index->members[0].line, 2);
    ASSERT_EQ(index->members[0].type.size(), 1u);
    EXPECT_EQ(index->members[0].type[0].name, "Repository");
    EXPECT_EQ(index->members[0].type[0].module, "src/models/repo");

    // The export entries first, then the module-level declarations.
    const auto defaults = exportsOf("lib/defaults.js");
    ASSERT_TRUE(defaults);
    EXPECT_EQ(defaults->name, "(exports) defaults");
    const std::vector<std::tuple<std::string, SymbolKind, std::int64_t, std::size_t>> expected = {
        {"DEFAULTS", SymbolKind::Property, 2, 1},  // names the constant it exports
        {"clamp", SymbolKind::Property, 3, 0},     // declared right there
        {"DEFAULTS", SymbolKind::Constant, 1, 0},
    };
    ASSERT_EQ(defaults->members.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        const auto& [name, kind, line, targets] = expected[i];
        EXPECT_EQ(defaults->members[i].name, name);
        EXPECT_EQ(defaults->members[i].kind, kind);
        EXPECT_EQ(defaults->members[i].line, line);
        EXPECT_EQ(defaults->members[i].type.size(), targets);
    }
    EXPECT_EQ(TSExportFacts::exportsTypeName("index"), "(exports) index");
    EXPECT_EQ(TSExportFacts::exportsTypeName("src/a/index"), "(exports) a");
}

// A class a barrel re-exports under another name, written as the type of a
// local or a parameter, has the class's members, through one barrel or two.
TEST_F(TSExportsTest, ATypeRenamedByABarrelHasItsClasssMembers) {
    const testing::SourceProject project(testing::SourceProject::Files{
        {"src/project.ts", "export class Project {\n  save(): void {}\n}\n"},
        {"src/index.ts", "export { Project as ProjectModel } from './project';\n"},
        {"src/api.ts", "export { ProjectModel as Model } from './index';\n"},
        {"src/app.ts", R"(import { ProjectModel } from './index';
import { Model } from './api';
export function open(given: ProjectModel, other: Model) {
  let kept: ProjectModel;
  kept.save();
  given.save();
  other.save();
}
)"},
    });
    const Rows save{{"src/project.ts", 2, "save"}};
    const std::vector<SiteCase> cases = {
        {"src/app.ts", "kept.sa|ve();", save},
        {"src/app.ts", "given.sa|ve();", save},
        {"src/app.ts", "other.sa|ve();", save},
    };
    testing::expectSites(project, cases);
}

// A function re-exported under another name returns what its declaration
// says: through an imported alias exported again, through `export { a as b }
// from`, through two barrels and through `export *`; a class of the calling
// file with a member of the same name is the decoy a search by name finds.
TEST_F(TSExportsTest, ARenamedFunctionReturnsItsDeclaredType) {
    const testing::SourceProject project(testing::SourceProject::Files{
        {"src/t.ts",
         "export class S {\n  trim(): string { return ''; }\n}\nexport function make(): S { return new S(); }\n"},
        {"src/re.ts", "import { make as m } from './t';\nexport { m as text };\nexport { make as word } from './t';\n"},
        {"src/outer.ts", "export { text as line } from './re';\nexport * from './re';\n"},
        {"src/ring.ts", "export { loop as again } from './ring';\nexport { again as loop } from './ring';\n"},
        {"src/app.ts", R"(import { text, word } from './re';
import { line, word as term } from './outer';
import { loop } from './ring';
class Decoy { trim() {} }
text().trim();
word().trim();
line().trim();
term().trim();
loop().trim();
)"},
    });
    const Rows trim{{"src/t.ts", 2, "trim"}};
    const std::vector<SiteCase> cases = {
        {"src/app.ts", "text().tr|im()", trim},
        {"src/app.ts", "\nword().tr|im()", trim},
        {"src/app.ts", "line().tr|im()", trim},
        {"src/app.ts", "term().tr|im()", trim},
        // A ring of re-exports ends without an answer.
        {"src/app.ts", "loop().tr|im()", std::nullopt},
        // The call itself still leads to the function.
        {"src/app.ts", "te|xt().trim()", Rows{{"src/t.ts", 4, "make"}}},
    };
    testing::expectSites(project, cases);
}

// A chain of re-exports that loops ends without an answer.
TEST_F(TSExportsTest, ARingOfReExportsEnds) {
    const testing::SourceProject project(testing::SourceProject::Files{
        {"src/a.ts", "export * from './b';\nexport { x as y } from './b';\n"},
        {"src/b.ts", "export * from './a';\nexport { y as x } from './a';\n"},
        {"src/app.ts", "import { y, missing } from './a';\ny; missing;\n"},
    });
    // Only the export entry itself is known: it is the answer, not a loop.
    EXPECT_EQ(project.definitionsAt("src/app.ts", "|y; missing"), (Rows{{"src/a.ts", 2, "y"}}));
    EXPECT_EQ(project.definitionsAt("src/app.ts", "y; miss|ing"), std::nullopt);
}

}  // namespace
}  // namespace tolvan
