#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "TolvanSymbols/packs/LanguagePacks.h"
#include "tests/TolvanSymbols/BuiltGrammars.h"
#include "tests/TolvanSymbols/lang/SourceProject.h"
#include "tests/support/TempDir.h"

namespace tolvan {
namespace {

using testing::SiteCase;
using Rows = std::vector<Definition>;

// A CommonJS library: modules export with exports.x, module.exports.x and
// module.exports, and read each other through require.
const testing::SourceProject::Files kCommonJSProject = {
    {"lib/shape.js", R"(const { Point } = require('./point');

class Shape {}

function area(shape) { return 0; }

exports.Shape = Shape;
exports.area = area;
exports.origin = new Point();
exports.unit = function () { return exports.origin; };
module.exports.Point = Point;
)"},
    {"lib/point.js", R"(module.exports = Point;

function Point() {}
)"},
    {"lib/util.js", R"(exports.clamp = function (v) { return v; };
)"},
    {"lib/app.js", R"(var clamp = require('./util').clamp;
var shape = require('./shape');
function exportsAre(exports) { exports.local = 1; }
exports.shape = shape;
)"},
};

class JSCommonJSTest : public ::testing::Test {
protected:
    testing::RegisteredGrammars grammars{"typescript", "tsx", "javascript"};
};

TEST_F(JSCommonJSTest, AnExportAssignmentLeadsToWhatItExports) {
    const testing::SourceProject project(kCommonJSProject);
    const std::vector<SiteCase> cases = {
        // an identifier exported: its declaration, in this file or through require
        {"lib/shape.js", "expo|rts.Shape = Shape;", Rows{{"lib/shape.js", 3, "Shape"}}},
        {"lib/shape.js", "exports.Sha|pe = Shape;", Rows{{"lib/shape.js", 3, "Shape"}}},
        {"lib/shape.js", "expo|rts.area = area;", Rows{{"lib/shape.js", 5, "area"}}},
        {"lib/shape.js", "modu|le.exports.Point = Point;", Rows{{"lib/point.js", 3, "Point"}}},
        {"lib/shape.js", "module.expo|rts.Point = Point;", Rows{{"lib/point.js", 3, "Point"}}},
        {"lib/point.js", "modu|le.exports = Point;", Rows{{"lib/point.js", 3, "Point"}}},
        {"lib/point.js", "module.expo|rts = Point;", Rows{{"lib/point.js", 3, "Point"}}},
        // anything else exported: the assignment itself
        {"lib/shape.js", "expo|rts.origin = new", Rows{{"lib/shape.js", 9, "origin"}}},
        {"lib/shape.js", "exports.un|it = function", Rows{{"lib/shape.js", 10, "unit"}}},
        {"lib/app.js", "exports.sha|pe = shape;", Rows{{"lib/shape.js", 1, ""}}},
        // a parameter named exports is no module's exports
        {"lib/app.js", "{ expo|rts.local = 1; }", Rows{{"lib/app.js", 3, "exports"}}},
    };
    testing::expectSites(project, cases);
}

TEST_F(JSCommonJSTest, MembersOfTheOwnExportsAndOfARequireCallAreTheModulesExports) {
    const testing::SourceProject project(kCommonJSProject);
    const std::vector<SiteCase> cases = {
        {"lib/shape.js", "return exports.ori|gin; }", Rows{{"lib/shape.js", 9, "origin"}}},
        {"lib/app.js", "require('./util').cla|mp;", Rows{{"lib/util.js", 1, "clamp"}}},
    };
    testing::expectSites(project, cases);
}

// A module that exports one function without a name, called through its
// require binding, answers the assignment that exports it, not the file's
// first line; a required folder loads its package.json main, else its
// index file, as Node loads it.
TEST_F(JSCommonJSTest, ARequireBindingIsTheFunctionTheModuleExportsAndAFolderItsMain) {
    const testing::SourceProject::Files files = {
        {"package.json", R"({"name": "app", "main": "lib/util.js"})"},
        {"lib/util.js", "exports.clamp = function (v) { return v; };\n"},
        {"lib/context.js", "const x = 1;\n\nmodule.exports = function (req) {\n  return req;\n};\n"},
        {"lib/arrow.js", "'use strict';\nmodule.exports = (a) => a;\n"},
        {"lib/named.js", "module.exports = function named() {};\n"},
        {"lib/all.js",
         "var context = require('./context');\nvar named = require('./named');\n\n"
         "module.exports = {\n    context: context,\n    named\n};\n"},
        {"lib/names.js", "function pad() {}\nfunction shout() {}\n\nmodule.exports = { pad, shout };\n"},
        {"plugins/index.js", "exports.load = function () {};\n"},
        {"plugins/one/other.js", "exports.load = function () {};\n"},
        {"test/app.test.js", R"(const app = require('..');
const context = require('../lib/context');
const arrow = require('../lib/arrow');
const named = require('../lib/named');
context();
arrow();
named();
app.clamp();
const all = require('../lib/all');
all.context();
all.named();
const names = require('../lib/names');
names.shout();
)"},
        {"plugins/one/use.js",
         "const plugins = require('../');\nplugins.load();\nconst up = require('..');\nup.load();\n"},
    };
    const testing::TempDir root;
    testing::writeFiles(root.path(), files);
    const testing::SourceProject project(files, root.path().string());
    const std::vector<SiteCase> cases = {
        {"test/app.test.js", "\ncont|ext();", Rows{{"lib/context.js", 3, "(default)"}}},
        {"test/app.test.js", "arr|ow();", Rows{{"lib/arrow.js", 2, "(default)"}}},
        {"test/app.test.js", "\nnam|ed();", Rows{{"lib/named.js", 1, "named"}}},
        {"test/app.test.js", "app.cla|mp();", Rows{{"lib/util.js", 1, "clamp"}}},
        // an object exported whole: the binding is the assignment, a key's
        // call what the required module it names exports
        {"test/app.test.js", "a|ll.context();", Rows{{"lib/all.js", 4, "(default)"}}},
        {"test/app.test.js", "all.cont|ext();", Rows{{"lib/context.js", 3, "(default)"}}},
        {"test/app.test.js", "all.nam|ed();", Rows{{"lib/named.js", 1, "named"}}},
        // an object of shorthand names alone only exports them: the binding
        // is the module itself, as TypeScript's server has it
        {"test/app.test.js", "na|mes.shout();", Rows{{"lib/names.js", 1, ""}}},
        {"test/app.test.js", "names.sho|ut();", Rows{{"lib/names.js", 2, "shout"}}},
        // and its own `module.exports` stands for the module too, while one
        // of keys with values is the assignment
        {"lib/names.js", "modu|le.exports = { pad", Rows{{"lib/names.js", 1, ""}}},
        {"lib/names.js", "module.expo|rts = { pad", Rows{{"lib/names.js", 1, ""}}},
        {"lib/all.js", "module.expo|rts = {\n    context", Rows{{"lib/all.js", 4, "exports"}}},
        {"plugins/one/use.js", "plugins.lo|ad();", Rows{{"plugins/index.js", 1, "load"}}},
        {"plugins/one/use.js", "up.lo|ad();", Rows{{"plugins/index.js", 1, "load"}}},
    };
    testing::expectSites(project, cases);
}

// A module that exports a name bound to an object literal exports that
// object's keys; a destructured dynamic import, at module level or in a
// function, names the module's exports as a static import does, through
// its re-exports.
TEST_F(JSCommonJSTest, AnExportedObjectsNameAndADestructuredDynamicImportLeadToTheDeclarations) {
    const testing::SourceProject project(testing::SourceProject::Files{
        {"lib/keys.js", "const keys = {\n  A: 1,\n  B: 2,\n};\nmodule.exports = keys;\n"},
        {"lib/use.js", "const { A } = require('./keys');\nconst { B: second } = require('./keys');\nA + second;\n"},
        {"esm/a.mjs", "export class A {}\n"},
        {"esm/index.mjs", "export { A } from './a.mjs';\n"},
        {"esm/main.mjs", R"(const { A } = await import('./index.mjs');
new A();
async function f() {
  const { A: B } = await import('./index.mjs');
  return new B();
}
)"},
    });
    const std::vector<SiteCase> cases = {
        {"lib/use.js", "const { |A }", Rows{{"lib/keys.js", 2, "A"}}},
        {"lib/use.js", "{ B: sec|ond }", Rows{{"lib/keys.js", 3, "B"}}},
        {"lib/use.js", "\n|A + second", Rows{{"lib/keys.js", 2, "A"}}},
        {"esm/main.mjs", "const { |A } = await", Rows{{"esm/a.mjs", 1, "A"}}},
        {"esm/main.mjs", "new |A()", Rows{{"esm/a.mjs", 1, "A"}}},
        {"esm/main.mjs", "{ A: |B }", Rows{{"esm/a.mjs", 1, "A"}}},
        {"esm/main.mjs", "new |B()", Rows{{"esm/a.mjs", 1, "A"}}},
    };
    testing::expectSites(project, cases);
}

// The object a module exports: a key whose value is one of the module's own
// names declares the property itself, read or called, as the language binds
// a property of an object literal; a key whose value requires another
// module still leads, when called, to what that module exports.
TEST_F(JSCommonJSTest, AnExportedObjectsKeysOfOwnNamesAreTheirOwnDeclarations) {
    const testing::SourceProject project(testing::SourceProject::Files{
        {"lib/parse.js", "module.exports = function (str) {\n  return str;\n};\n"},
        {"lib/utils.js", R"(var isBuffer = function isBuffer(obj) {
  return !!obj;
};
function merge(a, b) {
  return a;
}

module.exports = {
  isBuffer: isBuffer,
  merge: merge
};
)"},
        {"lib/index.js", R"(var parse = require('./parse');
var helpers = { pad: pad };
function pad() {}
module.exports = {
  parse: parse
};
)"},
        {"lib/other.js", "function pad() {}\nvar helpers = { pad: pad };\nmodule.exports = helpers;\n"},
        {"test/utils.js", R"(var utils = require('../lib/utils');
var qs = require('../lib/index');
var other = require('../lib/other');
utils.isBuffer(1);
var check = utils.isBuffer;
utils.merge({}, {});
qs.parse('a=b');
other.pad();
)"},
    });
    const struct {
        const char* site;
        Definition first;
    } cases[] = {
        {"utils.isBu|ffer(1)", Definition{"lib/utils.js", 9, "isBuffer"}},
        {"check = utils.isBu|ffer", Definition{"lib/utils.js", 9, "isBuffer"}},
        {"utils.mer|ge(", Definition{"lib/utils.js", 10, "merge"}},
        {"other.pa|d()", Definition{"lib/other.js", 2, "pad"}},
        {"qs.par|se(", Definition{"lib/parse.js", 1, "(default)"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.site);
        const auto rows = project.definitionsAt("test/utils.js", c.site);
        if (!rows || rows->empty()) {
            ADD_FAILURE() << "no answer";
            continue;
        }
        EXPECT_EQ(rows->front(), c.first);
    }
}

// A name bound to a member read straight from a required module (`const r =
// require('./h').r`) is that module's export, called or read, at module
// level or inside a function; a module calling `module.exports(...)`
// calls what it exports whole.
TEST_F(JSCommonJSTest, ARequiredMemberBindingAndACallOfTheOwnExportsLeadToTheExport) {
    const testing::SourceProject project(testing::SourceProject::Files{
        {"lib/h.js", "module.exports.r = function () { return 1; };\nmodule.exports.s = 2;\n"},
        {"lib/self.js", "module.exports = function self(x) {\n  return x;\n};\nmodule.exports(1);\n"},
        {"lib/use.js", R"(const r = require('./h').r;
const s = require('./h').s;
function later() {
  const inner = require('./h').r;
  return inner() + s;
}
r();
)"},
    });
    const std::vector<SiteCase> cases = {
        {"lib/use.js", "\n|r();", Rows{{"lib/h.js", 1, "r"}}},
        {"lib/use.js", "+ |s;", Rows{{"lib/h.js", 2, "s"}}},
        {"lib/use.js", "inn|er()", Rows{{"lib/h.js", 1, "r"}}},
        {"lib/self.js", "module.expo|rts(1)", Rows{{"lib/self.js", 1, "self"}}},
    };
    testing::expectSites(project, cases);
}

// A module a declaration file beside it types, whose JavaScript says nothing
// of the value it exports, has the declaration file's types: a call of its
// require binding returns what the declared function of its `export =`
// returns (a type of the namespace it declares), beside a file or as a
// folder's index, and a member of the module is the declared one.
TEST_F(JSCommonJSTest, AModuleTypedByADeclarationFileBesideItHasItsTypes) {
    testing::TempDir root;
    const char* const declared = R"(declare namespace lib {
  interface Lib {
    get(u: string): string;
  }
}
declare function lib(): lib.Lib;
export = lib;
)";
    const char* const exported = "module.exports = function lib() { return make(); };\n";
    const testing::SourceProject::Files files = {
        {"one.js", exported},
        {"one.d.ts", declared},
        {"pkg/index.js", exported},
        {"pkg/index.d.ts", declared},
        {"mod/index.js", "module.exports = create();\n"},
        {"mod/index.d.ts", "export declare function get(u: string): string;\n"},
        {"app.js", R"(const one = require('./one');
const pkg = require('./pkg');
const mod = require('./mod');
class Decoy { get() {} }
const a = one();
a.get('u');
pkg().get('v');
mod.get('w');
)"},
    };
    testing::writeFiles(root.path(), files);
    const testing::SourceProject project(files, root.path().string());
    const std::vector<SiteCase> cases = {
        {"app.js", "a.g|et('u')", Rows{{"one.d.ts", 3, "get"}}},
        {"app.js", "pkg().g|et('v')", Rows{{"pkg/index.d.ts", 3, "get"}}},
        {"app.js", "mod.g|et('w')", Rows{{"mod/index.d.ts", 1, "get"}}},
    };
    testing::expectSites(project, cases);
}

}  // namespace
// A declaration file's `export =` of a name that a namespace and a class or
// overloaded functions declare together: the class is shown at the
// namespace declared before it, its first declaration, and the functions at
// their first signature, before the namespace, as the language's server
// answers them; a class declared before its namespace keeps its own line.
TEST_F(JSCommonJSTest, AnExportOfMergedDeclarationsIsShownAtTheFirst) {
    testing::TempDir root;
    const testing::SourceProject::Files files = {
        {"lib/box.d.ts", R"(declare namespace Box {
  interface Options { a: number }
}
declare abstract class Box_ {
  open(): void
}
declare class Box extends Box_ {}
export = Box
)"},
        {"lib/box.js", "class Box { open() {} }\nmodule.exports = Box\n"},
        {"lib/make.d.ts", R"(declare namespace make {
  let level: number
}
declare function make(a?: string): void
declare function make(...b: string[]): void
export = make
)"},
        {"lib/make.js", "function make() {}\nmodule.exports = make\n"},
        {"lib/pen.d.ts", R"(declare class Pen {}
declare namespace Pen {
  let ink: number
}
export = Pen
)"},
        {"lib/pen.js", "class Pen {}\nmodule.exports = Pen\n"},
        {"lib/app.js", R"(let Box = require('./box')
let make = require('./make')
let Pen = require('./pen')
new Box()
make('x')
make.level
new Pen()
)"},
        {"lib/app.mjs", "import make from './make.js'\nexport default make\n"},
    };
    testing::writeFiles(root.path(), files);
    const testing::SourceProject project(files, root.path().string());
    const std::vector<SiteCase> cases = {
        {"lib/app.js", "new B|ox()", Rows{{"lib/box.d.ts", 1, "Box"}}},
        {"lib/app.js", "let B|ox", Rows{{"lib/box.d.ts", 1, "Box"}}},
        {"lib/app.js", "m|ake('x')", Rows{{"lib/make.d.ts", 4, "make"}}},
        {"lib/app.js", "m|ake.level", Rows{{"lib/make.d.ts", 4, "make"}}},
        {"lib/app.mjs", "import m|ake", Rows{{"lib/make.d.ts", 4, "make"}}},
        {"lib/app.mjs", "default m|ake", Rows{{"lib/make.d.ts", 4, "make"}}},
        {"lib/app.js", "new P|en()", Rows{{"lib/pen.d.ts", 1, "Pen"}}},
    };
    testing::expectSites(project, cases);
}

}  // namespace tolvan
