// Go to definition as the box answers it, on files of a root on disk indexed
// with the real language packs: the editor's reading of the caret, then the
// language's resolver, then the lookup by name when the resolver finds
// nothing.

#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "TolvanCore/symbols/DefinitionResolver.h"
#include "TolvanCore/text/Utf16.h"
#include "TolvanSymbols/index/PackLanguages.h"
#include "TolvanSymbols/index/SymbolDefinitions.h"
#include "TolvanSymbols/index/SymbolFileScan.h"
#include "TolvanSymbols/index/SymbolTable.h"
#include "tests/TolvanSymbols/BuiltGrammars.h"
#include "tests/support/TempDir.h"

namespace tolvan {
namespace {

struct PackRoot {
    testing::TempDir dir;
    PackLanguages languages;
    SymbolTable table;
    std::vector<std::pair<std::string, std::string>> texts;

    explicit PackRoot(const std::vector<std::pair<std::string, std::string>>& files) : texts(files) {
        table.root = dir.path().string();
        auto scanner = languages.newScanner();
        std::vector<std::string> paths;
        for (const auto& [path, text] : files) {
            std::filesystem::create_directories((dir / path).parent_path());
            std::ofstream(dir / path, std::ios::binary) << text;
            paths.push_back(path);
            if (auto file = scanSymbolFile(dir.path().string(), path, languages, *scanner)) table.update(path, *file);
        }
        table.setPaths(paths);
    }

    // "path:line" of the first answer at the "|" of `site` in `path`, or "nothing".
    std::string first(const std::string& path, const std::string& site) const {
        std::string text;
        for (const auto& [p, t] : texts)
            if (p == path) text = t;
        const std::size_t bar = site.find('|');
        const std::size_t at = text.find(site.substr(0, bar) + site.substr(bar + 1));
        if (at == std::string::npos) return "site not found";
        const std::u16string units = utf16FromUtf8(text);
        const auto query =
            DefinitionResolver::query(units, static_cast<std::int64_t>(utf16Offset(text, at + bar)), path, true);
        if (!query) return "no query";
        const auto hits = SymbolDefinitions::lookup(table, "root", query->name, query->context, text, languages);
        return hits.empty() ? "nothing" : hits.front().path + ":" + std::to_string(hits.front().line);
    }

    // "path:line" of every answer, joined by " ", or "nothing".
    std::string all(const std::string& path, const std::string& site) const {
        std::string text;
        for (const auto& [p, t] : texts)
            if (p == path) text = t;
        const std::size_t bar = site.find('|');
        const std::size_t at = text.find(site.substr(0, bar) + site.substr(bar + 1));
        if (at == std::string::npos) return "site not found";
        const auto query = DefinitionResolver::query(
            utf16FromUtf8(text), static_cast<std::int64_t>(utf16Offset(text, at + bar)), path, true);
        if (!query) return "no query";
        std::string out;
        for (const SymbolHit& hit :
             SymbolDefinitions::lookup(table, "root", query->name, query->context, text, languages))
            out += (out.empty() ? "" : " ") + hit.path + ":" + std::to_string(hit.line);
        return out.empty() ? "nothing" : out;
    }
};

class PackLookupTest : public ::testing::Test {
protected:
    testing::RegisteredGrammars grammars{"python", "typescript", "javascript", "php"};
};

TEST_F(PackLookupTest, NamesOfOtherCaseOrWithDollarFindTheirOwnDeclaration) {
    const PackRoot root({
        {"pkg/wrappers.py", "class Request:\n    pass\n"},
        {"pkg/globals.py", "request = object()\n"},
        {"pkg/__init__.py", "from .wrappers import Request as Request\nfrom .globals import request as request\n"},
        {"src/core.ts",
         "export class $Registry<T, S> {\n  add(t: T) {}\n}\nexport class Registry {}\n"
         "export function $constructor(n: string) {\n  return n;\n}\n"},
        {"src/use.ts",
         "import * as core from \"./core\";\nimport { $Registry } from \"./core\";\n"
         "export function make<T, S>() {\n  return new $Registry<T, S>();\n}\ncore.$constructor(\"x\");\n"},
    });
    const struct {
        const char* path;
        const char* site;
        const char* first;
    } cases[] = {
        {"pkg/__init__.py", "from .globals import |request as request", "pkg/globals.py:1"},
        {"pkg/__init__.py", "from .globals import request as req|uest", "pkg/globals.py:1"},
        {"pkg/__init__.py", "from .wrappers import |Request as Request", "pkg/wrappers.py:1"},
        {"src/use.ts", "return new $Regi|stry<T, S>()", "src/core.ts:1"},
        {"src/use.ts", "core.$constr|uctor(", "src/core.ts:5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.path) + " " + c.site);
        EXPECT_EQ(root.first(c.path, c.site), c.first);
    }
}

// A module's own function answers for an attribute of the module, before a
// method of the same name in some class.
TEST_F(PackLookupTest, ModuleAttributesAreTheModulesFunctions) {
    const PackRoot root({
        // clang-format off
        {"pkg/__init__.py", "from .helpers import url_for\n\ndef redirect(to):\n    return to\n"},
        {"pkg/helpers.py", "def url_for(endpoint):\n    return endpoint\n"},
        {"pkg/app.py", "class App:\n    def url_for(self, endpoint):\n        pass\n\n    def redirect(self, to):\n"
                       "        pass\n"},
        {"main.py", "import pkg\nimport pkg.helpers as h\npkg.url_for('x')\npkg.redirect('y')\nh.url_for('z')\n"},
        // clang-format on
    });
    const struct {
        const char* site;
        const char* first;
    } cases[] = {
        {"pkg.|url_for('x')", "pkg/helpers.py:1"},
        {"pkg.|redirect('y')", "pkg/__init__.py:3"},
        {"h.|url_for('z')", "pkg/helpers.py:1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.site);
        EXPECT_EQ(root.first("main.py", c.site), c.first);
    }
}

// What the file itself imports or defines answers before a name found
// elsewhere: an explicit import whose target exists (a module variable, a
// function of the package's own __init__) beats a same-named pytest fixture
// or the import itself, a class defined inside a function is found with its
// methods, and "import pkg.mod" names the module's file.
TEST_F(PackLookupTest, APythonFilesOwnImportsAndLocalClassesAnswerFirst) {
    const PackRoot root({
        {"flask/__init__.py", ""},
        {"flask/globals.py", "app_ctx = object()\n"},
        // clang-format off
        {"flask/helpers.py", "def url_for(endpoint):\n    return endpoint\n"},
        {"flask/ctx.py", "from .globals import app_ctx\n\ndef push():\n    return app_ctx\n"},
        {"tests/conftest.py", "import pytest\n\n@pytest.fixture\ndef app_ctx(app):\n    return app\n"},
        {"flask/factory.py", "def make():\n    class Local:\n        def run(self):\n            pass\n"
                             "    obj = Local()\n    obj.run()\n    return Local\n"},
        {"main.py", "import flask.helpers\nflask.helpers.url_for('x')\n"},
        // clang-format on
        // A module of a package importing from the package's own __init__.
        // clang-format off
        {"flask/json/__init__.py", "def dumps(obj):\n    return obj\n"},
        {"flask/json/tag.py", "from ..json import dumps\n\ndef tag(value):\n    return dumps(value)\n"},
        // clang-format on
        // Attributes assigned by unpacking, reached through an untyped name.
        {"flask/opt.py",
         "class Option:\n    def __init__(self):\n        self.name, self.opts = 1, 2\n\n"
         "def show(param):\n    return param.opts\n"},
    });
    const struct {
        const char* path;
        const char* site;
        const char* first;
    } cases[] = {
        {"flask/ctx.py", "return |app_ctx", "flask/globals.py:1"},
        {"flask/ctx.py", "from .globals import |app_ctx", "flask/globals.py:1"},
        {"flask/factory.py", "obj = |Local()", "flask/factory.py:2"},
        {"flask/factory.py", "obj.|run()", "flask/factory.py:3"},
        {"flask/factory.py", "return |Local", "flask/factory.py:2"},
        {"main.py", "import flask.|helpers", "flask/helpers.py:1"},
        {"main.py", "flask.|helpers.url_for", "flask/helpers.py:1"},
        {"main.py", "flask.helpers.|url_for", "flask/helpers.py:1"},
        {"flask/json/tag.py", "from ..json import |dumps", "flask/json/__init__.py:1"},
        {"flask/json/tag.py", "return |dumps(value)", "flask/json/__init__.py:1"},
        {"flask/opt.py", "param.|opts", "flask/opt.py:3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.path) + " " + c.site);
        EXPECT_EQ(root.first(c.path, c.site), c.first);
    }
}

// A method a class reaches through super() or parent:: where every base is
// outside the root is declared out there: the answer is nothing, never the
// calling method or another of the same name picked by name; a base in the
// root still answers its method.
TEST_F(PackLookupTest, AnInheritedMemberOfBasesOutsideTheRootAnswersNothing) {
    const PackRoot root({
        {"app/models.py", R"(import requests
from django.db import models


class Session(requests.Session):
    def send(self, request):
        return super().send(request)


class Plain:
    def save(self):
        return super().save()


class Model(models.Model):
    def save(self):
        return super().save()


class Child(Model):
    def save(self):
        return super().save()
)"},
        {"src/Repo.php", R"(<?php
namespace App;

use Vendor\Base;

class Repo extends Base
{
    public function find($id)
    {
        return parent::find($id);
    }
}

class Cached extends Repo
{
    public function find($id)
    {
        return parent::find($id);
    }
}
)"},
    });
    const struct {
        const char* path;
        const char* site;
        const char* first;
    } cases[] = {
        {"app/models.py", "super().se|nd(request)", "nothing"},
        {"app/models.py", "class Plain:\n    def save(self):\n        return super().sa|ve()", "nothing"},
        {"app/models.py", "class Model(models.Model):\n    def save(self):\n        return super().sa|ve()", "nothing"},
        {"app/models.py", "class Child(Model):\n    def save(self):\n        return super().sa|ve()",
         "app/models.py:16"},
        {"src/Repo.php",
         "class Repo extends Base\n{\n    public function find($id)\n    {\n        return parent::fi|nd", "nothing"},
        {"src/Repo.php",
         "class Cached extends Repo\n{\n    public function find($id)\n    {\n        return parent::fi|nd",
         "src/Repo.php:8"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.site);
        EXPECT_EQ(root.first(c.path, c.site), c.first);
    }
}

// A package of the workspace imported by its name whose declarations were
// built with declaration maps: a name found in a built file is answered in
// the source the map places it in; a built file without a map is the answer
// itself.
TEST_F(PackLookupTest, ABuiltDeclarationIsAnsweredInTheSourceItsMapNames) {
    const PackRoot root({
        {"package.json", R"({"name": "ws", "private": true, "workspaces": ["packages/*"]})"},
        {"packages/core/package.json", R"({"name": "@s/core", "types": "dist/index.d.ts"})"},
        {"packages/core/dist/index.d.ts",
         "export { Widget, makeWidget } from \"./chunk.js\";\nexport { Plain } from \"./plain.js\";\n"},
        {"packages/core/dist/chunk.d.ts",
         "export declare class Widget {\n    size: number;\n}\nexport declare function makeWidget(): Widget;\n"},
        // Widget at 1:21, size at 2:4, makeWidget at 4:24, each where the source declares it.
        {"packages/core/dist/chunk.d.ts.map",
         R"({"version": 3, "sources": ["../src/widget.ts"], "mappings": "qBAGa;IACX;;wBAEc"})"},
        {"packages/core/dist/plain.d.ts", "export declare class Plain {\n}\n"},
        {"packages/core/src/widget.ts",
         "// widgets\n\n\nexport class Widget {\n  size = 1;\n}\n"
         "export function makeWidget(): Widget {\n  return new Widget();\n}\n"},
        {"packages/app/main.ts",
         "import { Widget, makeWidget, Plain } from \"@s/core\";\n"
         "const w: Widget = makeWidget();\nnew Plain();\nw.size;\n"},
    });
    const struct {
        const char* site;
        const char* first;
    } cases[] = {
        {"const w: Wid|get", "packages/core/src/widget.ts:4"},
        {"w.si|ze", "packages/core/src/widget.ts:5"},
        {"new Pl|ain", "packages/core/dist/plain.d.ts:1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.site);
        EXPECT_EQ(root.first("packages/app/main.ts", c.site), c.first);
    }
}

// CommonJS modules typed by declaration files: the language reads a
// module's declaration file where one lies beside it and a package's "types"
// before its "main", so a name is answered where the declaration file
// declares it (`declare function` included); a name the declaration file
// leaves out, or one required from a package the root does not hold, stands
// at its own binding.
TEST_F(PackLookupTest, CommonJSModulesAreTypedByTheirDeclarationFiles) {
    const PackRoot root({
        {"package.json", R"({"name": "lib", "main": "lib.js", "types": "lib.d.ts"})"},
        {"lib.js", "function make() {}\nmodule.exports = make;\n"},
        {"lib.d.ts",
         "// Definitions of lib\n/* by its authors,\n   for its users */\n\nexport declare function make(): void;\n"
         "declare function lib(): void;\nexport { make as default, lib };\n"},
        {"test/helper.js", "function once() {}\nfunction watch() {}\nmodule.exports = { once, watch };\n"},
        {"test/helper.d.ts", "export declare function watch(): void;\n"},
        {"test/plain.js", "function only() {}\nmodule.exports = { only };\n"},
        {"vendor/classic.js", "function run() {}\nmodule.exports = run;\n"},
        {"vendor/classic.d.ts", "// Classic\ndeclare function run(): void;\nexport = run;\n"},
        {"test/a.test.js",
         "const { test } = require('tap');\nconst { once, watch: seen } = require('./helper');\n"
         "const { only } = require('./plain');\nconst lib = require('../');\n"
         "const classic = require('../vendor/classic');\n"
         "test('x', () => {\n  once();\n  seen();\n  only();\n  lib();\n  lib.make();\n  classic();\n});\n"},
    });
    const struct {
        const char* site;
        const char* first;
    } cases[] = {
        {"|test('x'", "test/a.test.js:1"},
        {"  |once();", "test/a.test.js:2"},
        {"  |seen();", "test/helper.d.ts:1"},
        {"  |only();", "test/plain.js:1"},
        // an ES module's declarations required whole are the module, at its
        // first line of code, whatever it exports under the binding's name
        {"  |lib();", "lib.d.ts:5"},
        {"lib.ma|ke();", "lib.d.ts:5"},
        // one that assigns its export is what it assigns
        {"  |classic();", "vendor/classic.d.ts:2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.site);
        EXPECT_EQ(root.first("test/a.test.js", c.site), c.first);
    }
}

// A tag of a template that no rule places is still looked up by name.
TEST_F(PackLookupTest, ATemplateTagNoRulePlacesIsLookedUpByName) {
    const PackRoot root({
        {"src/Widget.ts", "export class Widget {}\n"},
        {"src/App.vue", "<template>\n  <Widget />\n</template>\n<script>\nexport default {}\n</script>\n"},
    });
    EXPECT_EQ(root.first("src/App.vue", "<Wid|get />"), "src/Widget.ts:1");
}

// A name an argument list follows wants what can be called: a method or
// function found by name comes before a field or property of that name,
// however near, and before a class whose name differs in case alone; a
// field still answers where nothing callable has the name, and a class of
// the very name is what `new` makes.
TEST_F(PackLookupTest, ACalledNameFindsACallableFirst) {
    const PackRoot root({
        {"src/options.ts",
         "export interface Options { retries: number }\nexport class Client {\n  send(): void {}\n}\n"},
        {"src/use.ts", R"(class Holder {
  send: Options;
  only: number;
}
export function go(client: any, other: any) {
  client.send();
  client.send ();
  other.send;
  other.only();
}
)"},
        {"src/Config.php", "<?php\nclass Config {\n}\n"},
        {"src/helpers.php", "<?php\nfunction config($key) {\n    return $key;\n}\n"},
        {"src/use.php", "<?php\n$a = config('x');\n$b = new Config();\n"},
    });
    const struct {
        const char* path;
        const char* site;
        const char* first;
    } cases[] = {
        {"src/use.ts", "client.se|nd();", "src/options.ts:3"},
        {"src/use.ts", "client.se|nd ();", "src/options.ts:3"},
        {"src/use.ts", "other.se|nd;", "src/use.ts:2"},
        {"src/use.ts", "other.on|ly()", "src/use.ts:3"},
        {"src/use.php", "$a = con|fig('x')", "src/helpers.php:2"},
        {"src/use.php", "new Con|fig()", "src/Config.php:2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.path) + " " + c.site);
        EXPECT_EQ(root.first(c.path, c.site), c.first);
    }
}

// A JavaScript or TypeScript question found by name is answered from the
// declarations of those languages (and of components written in them)
// alone: a same-named method of a PHP class of the root is no answer, even
// where nothing else has the name; a PHP question still finds it.
TEST_F(PackLookupTest, AScriptQuestionIsAnsweredFromScriptDeclarationsAlone) {
    const PackRoot root({
        {"app/Api.php", "<?php\nclass Api {\n    public function delete($id) {}\n    public function purge() {}\n}\n"},
        {"app/use.php", "<?php\nfunction go($api) {\n    $api->purge();\n}\n"},
        {"types/api.d.ts", "interface Api {\n  delete(id: number): void;\n}\n"},
        {"src/use.js", "export function go(api) {\n  api.delete(1);\n  api.purge();\n}\n"},
        {"src/use.ts", "export function go(api: any) {\n  api.purge();\n}\n"},
    });
    const struct {
        const char* path;
        const char* site;
        const char* first;
    } cases[] = {
        {"src/use.js", "api.del|ete(1)", "types/api.d.ts:2"},
        {"src/use.js", "api.pu|rge()", "nothing"},
        {"src/use.ts", "api.pu|rge()", "nothing"},
        {"app/use.php", "$api->pu|rge()", "app/Api.php:4"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.path) + " " + c.site);
        EXPECT_EQ(root.first(c.path, c.site), c.first);
    }
}

// Every question found by name keeps to its own language family: a PHP
// property no class of the root types is no TypeScript interface's
// property, nor is a Python attribute; C and C++ share their headers.
TEST_F(PackLookupTest, EveryQuestionByNameKeepsToItsLanguageFamily) {
    const testing::RegisteredGrammars more{"c", "cpp"};
    const PackRoot root({
        {"resources/js/types.ts", "export interface Account {\n  email: string;\n  total(): number;\n}\n"},
        {"app/use.php", "<?php\nfunction go($user) {\n    echo $user->email;\n    $user->total();\n}\n"},
        {"app/Sum.php", "<?php\nclass Sum {\n    public function total() {}\n}\n"},
        {"tools/report.py", "def run(row):\n    return row.email\n"},
        {"native/sum.h", "int sum_rows(int n);\n"},
        {"native/sum.c", "int sum_rows(int n) {\n  return n;\n}\n"},
        {"native/use.cpp", "int run() {\n  return sum_rows(2);\n}\n"},
    });
    const struct {
        const char* path;
        const char* site;
        const char* first;
    } cases[] = {
        {"app/use.php", "$user->em|ail", "nothing"},
        {"app/use.php", "$user->to|tal()", "app/Sum.php:3"},
        {"tools/report.py", "row.em|ail", "nothing"},
        {"native/use.cpp", "sum_r|ows(2)", "native/sum.c:1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.path) + " " + c.site);
        EXPECT_EQ(root.first(c.path, c.site), c.first);
    }
}

// A method a header's class declares and a source file defines answers the
// definition, as compilers' servers do, where nothing types the receiver:
// the overload the arguments take, and a declaration alone stays the answer.
TEST_F(PackLookupTest, AMethodAHeaderDeclaresAnswersItsDefinitionInASourceFile) {
    const testing::RegisteredGrammars more{"c", "cpp"};
    const PackRoot root({
        {"include/geo/shape.hpp",
         "namespace geo {\nclass shape {\npublic:\n    int area() const;\n    int scale(int by);\n"
         "    int scale(double by);\n    int sides() const;\n    int twice() { return scale(2) + 1; }\n};\nshape& "
         "pick();\n}\n"},
        {"src/shape.cpp",
         "#include \"geo/shape.hpp\"\nnamespace geo {\nint shape::area() const { return 1; }\n"
         "int shape::scale(int by) { return by; }\nint shape::scale(double by) { return 2; }\n}\n"},
        {"src/use.cpp",
         "#include \"geo/shape.hpp\"\nint run() {\n    auto& s = geo::pick();\n"
         "    return s.area() + s.scale(2.5) + s.sides();\n}\n"},
    });
    const struct {
        const char* path;
        const char* site;
        const char* first;
    } cases[] = {
        {"src/use.cpp", "s.ar|ea()", "src/shape.cpp:3"},
        {"src/use.cpp", "s.sca|le(2.5)", "src/shape.cpp:5"},
        {"src/use.cpp", "s.si|des()", "include/geo/shape.hpp:7"},
        // the declaration the class's own code reaches
        {"include/geo/shape.hpp", "return sca|le(2) + 1;", "src/shape.cpp:4"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.site);
        EXPECT_EQ(root.first(c.path, c.site), c.first) << root.all(c.path, c.site);
    }
}

// Among a C++ method's overloads the resolver reaches through the receiver's
// class, the one the call's arguments take answers first: by their count,
// and by their types where a parameter the definition shows may have a
// default its declaration gives, also types only another file declares.
TEST_F(PackLookupTest, AResolvedCppMethodIsTheOverloadTheArgumentsTake) {
    const testing::RegisteredGrammars more{"c", "cpp"};
    const PackRoot root({
        {"include/geo/shape.hpp",
         "namespace geo {\nclass shape {\npublic:\n    int scale(int by);\n    int scale(int by, int unit);\n"
         "    int scale(const char* name, int unit = 1);\n    int scale(double by);\n"
         "    const char* label() const;\n    double ratio;\n};\n}\n"},
        {"src/shape.cpp",
         "#include \"geo/shape.hpp\"\nnamespace geo {\nint shape::scale(int by) { return by; }\n"
         "int shape::scale(int by, int unit) { return by * unit; }\n"
         "int shape::scale(const char* name, int unit) { return unit; }\n"
         "int shape::scale(double by) { return 2; }\n}\n"},
        {"src/use.cpp",
         "#include \"geo/shape.hpp\"\nint typed(geo::shape& t) {\n"
         "    return t.scale(2, 3) + t.scale(1) + t.scale(\"half\") + t.scale(0.5);\n}\n"
         "int named(geo::shape& t) { return t.scale(t.label()) + t.scale(t.ratio); }\n"},
    });
    const struct {
        const char* site;
        const char* first;
    } cases[] = {
        {"t.sca|le(2, 3)", "src/shape.cpp:4"},
        {"t.sca|le(1)", "src/shape.cpp:3"},
        {"t.sca|le(\"half\")", "src/shape.cpp:5"},
        {"t.sca|le(0.5)", "src/shape.cpp:6"},
        // what the header declares of a method the argument calls, or of a member it names
        {"t.sca|le(t.label())", "src/shape.cpp:5"},
        {"t.sca|le(t.ratio)", "src/shape.cpp:6"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.site);
        EXPECT_EQ(root.first("src/use.cpp", c.site), c.first) << root.all("src/use.cpp", c.site);
    }
}

// An enumerator and a constant of file or namespace scope answer where they
// stand, also where a macro opens the namespace around them and their use
// (the parse reads the macro as blanks, so no namespace holds them); a
// function's own constant local is no answer elsewhere.
TEST_F(PackLookupTest, CppEnumeratorsAndScopeConstantsAnswerWhereTheyStand) {
    const testing::RegisteredGrammars more{"c", "cpp"};
    const PackRoot root({
        {"include/geo/kind.hpp",
         "namespace geo {\nenum value_kind {\n    kind_none,\n    kind_text\n};\n"
         "const int page_limit = 16;\n}\n"},
        {"src/walk.cpp",
         "#include \"geo/kind.hpp\"\n#define GEO_IMPL_BEGIN namespace geo { namespace impl {\n"
         "#define GEO_IMPL_END } }\nGEO_IMPL_BEGIN\n"
         "enum token_kind {\n    token_less,\n    token_greater_or_equal\n};\n"
         "static const unsigned long shared_mask = 64;\n"
         "struct lexer {\n    token_kind last;\n    int next(int c) {\n        const int spare_limit = 2;\n"
         "        if (c == '>') last = token_greater_or_equal;\n"
         "        switch (last) {\n        case token_less: return kind_text;\n        default: break;\n        }\n"
         "        return (c & shared_mask) + page_limit + spare_limit;\n    }\n};\nGEO_IMPL_END\n"},
        {"src/use.cpp", "#include \"geo/kind.hpp\"\nint spare() { return spare_limit; }\n"},
    });
    const struct {
        const char* path;
        const char* site;
        const char* first;
    } cases[] = {
        {"src/walk.cpp", "last = token_great|er_or_equal;", "src/walk.cpp:7"},
        {"src/walk.cpp", "case token_le|ss:", "src/walk.cpp:6"},
        {"src/walk.cpp", "return kind_te|xt;", "include/geo/kind.hpp:4"},
        {"src/walk.cpp", "(c & shared_ma|sk)", "src/walk.cpp:9"},
        {"src/walk.cpp", "+ page_lim|it +", "include/geo/kind.hpp:6"},
        {"src/use.cpp", "return spare_li|mit;", "nothing"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.site);
        EXPECT_EQ(root.first(c.path, c.site), c.first) << root.all(c.path, c.site);
    }
}

// Java overloads, which no resolver tells apart, are ordered by the call's
// arguments: their count, then the types its literals, `new` and the
// nearest declarations of its locals show; a test's method of the same
// name is no answer for code outside the tests, and a question asked in a
// test still finds it.
TEST_F(PackLookupTest, JavaOverloadsAreOrderedByTheCallsArguments) {
    const testing::RegisteredGrammars more{"java"};
    const PackRoot root({
        {"src/main/java/shop/Owner.java",
         "package shop;\n"
         "public class Owner {\n"
         "    public Pet getPet(String name) { return getPet(name, false); }\n"
         "    public Pet getPet(Integer id) { return null; }\n"
         "    public Pet getPet(String name, boolean ignoreNew) { return null; }\n"
         "}\n"},
        {"src/main/java/shop/OwnerRepository.java",
         "package shop;\n"
         "public interface OwnerRepository {\n"
         "    List<Owner> findAll();\n"
         "    Page<Owner> findAll(Pageable pageable);\n"
         "}\n"},
        {"src/main/java/shop/PetController.java",
         "package shop;\n"
         "class PetController {\n"
         "    Pet one(Owner owner, @PathVariable(\"petId\") int petId) {\n"
         "        return owner.getPet(petId);\n"
         "    }\n"
         "    Pet two(Owner owner, String name) {\n"
         "        owner.getPet(name, true);\n"
         "        return owner.getPet(\"Leo\");\n"
         "    }\n"
         "    Object page(OwnerRepository owners, Pageable pageable) {\n"
         "        owners.findAll();\n"
         "        return owners.findAll(pageable);\n"
         "    }\n"
         "    Object fresh(Owner owner) {\n"
         "        return owner.getPet(new Integer(3));\n"
         "    }\n"
         "}\n"},
        {"src/test/java/shop/OwnerTests.java",
         "package shop;\n"
         "class OwnerTests {\n"
         "    void getPet() {\n"
         "        new Owner().getPet(\"x\");\n"
         "    }\n"
         "}\n"},
    });
    const char* owner = "src/main/java/shop/Owner.java";
    const struct {
        const char* path;
        const char* site;
        std::string answers;
    } cases[] = {
        {"src/main/java/shop/PetController.java", "owner.get|Pet(petId)",
         std::string(owner) + ":4 " + owner + ":3 " + owner + ":5"},
        {"src/main/java/shop/PetController.java", "owner.get|Pet(name, true)",
         std::string(owner) + ":5 " + owner + ":3 " + owner + ":4"},
        {"src/main/java/shop/PetController.java", "owner.get|Pet(\"Leo\")",
         std::string(owner) + ":3 " + owner + ":4 " + owner + ":5"},
        {"src/main/java/shop/PetController.java", "owner.get|Pet(new Integer(3))",
         std::string(owner) + ":4 " + owner + ":3 " + owner + ":5"},
        {"src/main/java/shop/PetController.java", "owners.find|All(pageable)",
         "src/main/java/shop/OwnerRepository.java:4 src/main/java/shop/OwnerRepository.java:3"},
        {"src/main/java/shop/PetController.java", "owners.find|All();",
         "src/main/java/shop/OwnerRepository.java:3 src/main/java/shop/OwnerRepository.java:4"},
        // from a test, the test's own method stays among the answers (first, as the asking file's own)
        {"src/test/java/shop/OwnerTests.java", "new Owner().get|Pet(\"x\")",
         "src/test/java/shop/OwnerTests.java:3 " + std::string(owner) + ":3 " + owner + ":4 " + owner + ":5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.path) + " " + c.site);
        EXPECT_EQ(root.all(c.path, c.site), c.answers);
    }
}

// Go to definition at a declaration's own name has nowhere else to go: no
// list of the root's same-named declarations led by this one, but the
// declaration alone, and for PHP nothing; a use of the name elsewhere still
// finds them by name.
TEST_F(PackLookupTest, ADeclarationsOwnNameAnswersItselfAlone) {
    const PackRoot root({
        {"src/A.php", "<?php\nclass A {\n    public function run() {}\n}\n"},
        {"src/B.php", "<?php\nclass B {\n    public function run() {}\n}\n"},
        {"src/use.php", "<?php\nfunction go($x) {\n    $x->run();\n}\n"},
        {"src/a.ts", "export class A {\n  start(): void {}\n}\nexport function make() {}\n"},
        {"src/b.ts", "export class B {\n  start(): void {}\n}\nexport function make() {}\n"},
        {"pkg/a.py", "class A:\n    def run(self):\n        pass\n"},
        {"pkg/b.py", "class B:\n    def run(self):\n        pass\n"},
    });
    const struct {
        const char* path;
        const char* site;
        const char* answers;  // every answer, in order
    } cases[] = {
        {"src/A.php", "function r|un()", "nothing"},
        {"src/A.php", "class |A", "nothing"},
        {"src/a.ts", "  st|art(): void", "src/a.ts:2"},
        // Where the language's resolver answers, its answer stands.
        {"src/a.ts", "function ma|ke()", "src/a.ts:4"},
        {"pkg/a.py", "def r|un(self)", "pkg/a.py:2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.path) + " " + c.site);
        EXPECT_EQ(root.all(c.path, c.site), c.answers);
    }
    // A use elsewhere is still answered by name.
    EXPECT_EQ(root.first("src/use.php", "$x->r|un()"), "src/A.php:3");
}

// Where no resolver reads the language, a plain name declared in a scope
// around it (a parameter, a local, a loop's, a resource's, a catch clause's
// or a lambda's variable, a field of the class it is used in) answers that
// declaration before any same-named declaration elsewhere; a receiver
// declared with a type of the project answers that type's member first.
class ScopeLookupTest : public ::testing::Test {
protected:
    testing::RegisteredGrammars grammars{"java", "kotlin", "c_sharp", "ruby", "c"};
};

TEST_F(ScopeLookupTest, ANameDeclaredInAScopeAroundItAnswersItsDeclaration) {
    const PackRoot root({
        {"src/app/Reader.java",
         "package app;\n"                                                         // 1
         "\n"                                                                     // 2
         "public class Reader {\n"                                                // 3
         "  private final Source in;\n"                                           // 4
         "  private int count;\n"                                                 // 5
         "\n"                                                                     // 6
         "  public Reader(Source in) {\n"                                         // 7
         "    this.in = in;\n"                                                    // 8
         "  }\n"                                                                  // 9
         "\n"                                                                     // 10
         "  int read(Source in, int limit) {\n"                                   // 11
         "    int total = 0;\n"                                                   // 12
         "    for (String line : in.lines()) {\n"                                 // 13
         "      total += line.length();\n"                                        // 14
         "    }\n"                                                                // 15
         "    try (Source copy = in.copy()) {\n"                                  // 16
         "      copy.close();\n"                                                  // 17
         "    } catch (IllegalStateException e) {\n"                              // 18
         "      log(e);\n"                                                        // 19
         "    }\n"                                                                // 20
         "    Runnable r = () -> count++;\n"                                      // 21
         "    java.util.function.Function<Source, Integer> f = s -> s.size();\n"  // 22
         "    in.peek();\n"                                                       // 23
         "    return total + limit + count + later;\n"                            // 24
         "  }\n"                                                                  // 25
         "\n"                                                                     // 26
         "  void log(Exception e) {\n"                                            // 27
         "    { int total = 1; }\n"                                               // 28
         "    e.peek(total);\n"                                                   // 29
         "  }\n"                                                                  // 30
         "  private int later;\n"                                                 // 31
         "\n"                                                                     // 32
         "  <T extends Source> T first(java.util.List<T> all) {\n"                // 33
         "    T head = all.get(0);\n"                                             // 34
         "    return head;\n"                                                     // 35
         "  }\n"                                                                  // 36
         "\n"                                                                     // 37
         "  static final class Builder {\n"                                       // 38
         "    private int count;\n"                                               // 39
         "    Builder count(int count) {\n"                                       // 40
         "      this.count = count;\n"                                            // 41
         "      return this;\n"                                                   // 42
         "    }\n"                                                                // 43
         "  }\n"                                                                  // 44
         "}\n"},
        {"src/app/Source.java",
         "package app;\n"
         "public class Source implements AutoCloseable {\n"
         "  int size() { return 0; }\n"
         "  String[] lines() { return null; }\n"
         "  Source copy() { return this; }\n"
         "  public void close() {}\n"
         "  void peek() {}\n"
         "}\n"},
        {"src/app/Decoy.java",
         "package app;\n"
         "public class Decoy {\n"
         "  Source in;\n"
         "  int total;\n"
         "  int line;\n"
         "  Exception e;\n"
         "  Object copy;\n"
         "  int limit;\n"
         "  void peek() {}\n"
         "  void close() {}\n"
         "  int size() { return 0; }\n"
         "}\n"},
        {"src/Counter.kt",
         "class Counter(val start: Int) {\n"
         "  var total = 0\n"
         "  fun add(step: Int): Int {\n"
         "    val next = total + step\n"
         "    listOf(1).forEach { item -> total += item }\n"
         "    return next + start\n"
         "  }\n"
         "}\n"},
        {"src/Decoy.kt", "class Decoy {\n  val step = 1\n  val next = 2\n  val item = 3\n}\n"},
        {"src/Sum.cs",
         "class Sum {\n"
         "  int total;\n"
         "  int Add(int step) {\n"
         "    var next = total + step;\n"
         "    foreach (var item in new int[0]) { next += item; }\n"
         "    return next;\n"
         "  }\n"
         "}\n"},
        {"src/Decoy.cs", "class Decoy {\n  int step;\n  int next;\n  int item;\n}\n"},
        {"lib/tally.rb",
         "class Tally\n"
         "  def add(step)\n"
         "    total = step * 2\n"
         "    [1].each do |item|\n"
         "      total += item\n"
         "    end\n"
         "    total + step\n"
         "  end\n"
         "end\n"},
        {"lib/decoy.rb", "class Decoy\n  def step; end\n  def total; end\nend\n"},
        {"src/sum.c",
         "int add(int step) {\n"
         "  int total = step;\n"
         "  for (int i = 0; i < 3; i++) total += i;\n"
         "  return total + step;\n"
         "}\n"},
        {"src/decoy.c", "struct decoy { int step; int total; int i; };\n"},
    });
    const struct {
        const char* path;
        const char* site;
        const char* first;
    } cases[] = {
        {"src/app/Reader.java", "this.in = |in;", "src/app/Reader.java:7"},
        {"src/app/Reader.java", "this.|in = in;", "src/app/Reader.java:4"},
        {"src/app/Reader.java", "line : |in.lines", "src/app/Reader.java:11"},
        {"src/app/Reader.java", "total += |line.length", "src/app/Reader.java:13"},
        {"src/app/Reader.java", "|total += line", "src/app/Reader.java:12"},
        {"src/app/Reader.java", "|copy.close", "src/app/Reader.java:16"},
        {"src/app/Reader.java", "log(|e)", "src/app/Reader.java:18"},
        {"src/app/Reader.java", "() -> |count++", "src/app/Reader.java:5"},
        {"src/app/Reader.java", "s -> |s.size", "src/app/Reader.java:22"},
        {"src/app/Reader.java", "total + |limit", "src/app/Reader.java:11"},
        {"src/app/Reader.java", "count + |later", "src/app/Reader.java:31"},
        {"src/app/Reader.java", "> |T first", "src/app/Reader.java:33"},
        {"src/app/Reader.java", "List<|T> all", "src/app/Reader.java:33"},
        {"src/app/Reader.java", "    |T head", "src/app/Reader.java:33"},
        {"src/app/Reader.java", "return |head", "src/app/Reader.java:34"},
        // After `this.`, the field of the class the code is in, not the outer class's.
        {"src/app/Reader.java", "this.|count = count", "src/app/Reader.java:39"},
        {"src/app/Reader.java", "this.count = |count", "src/app/Reader.java:40"},
        // Receivers declared with a type of the project.
        {"src/app/Reader.java", "in.|peek();", "src/app/Source.java:7"},
        {"src/app/Reader.java", "copy.|close();", "src/app/Source.java:6"},
        {"src/Counter.kt", "total + |step", "src/Counter.kt:3"},
        {"src/Counter.kt", "return |next", "src/Counter.kt:4"},
        {"src/Counter.kt", "total += |item", "src/Counter.kt:5"},
        {"src/Counter.kt", "val next = |total", "src/Counter.kt:2"},
        {"src/Sum.cs", "total + |step", "src/Sum.cs:3"},
        {"src/Sum.cs", "next += |item", "src/Sum.cs:5"},
        {"src/Sum.cs", "return |next", "src/Sum.cs:4"},
        {"lib/tally.rb", "total += |item", "lib/tally.rb:4"},
        {"lib/tally.rb", "|total + step", "lib/tally.rb:3"},
        {"lib/tally.rb", "total + |step", "lib/tally.rb:2"},
        {"src/sum.c", "total += |i", "src/sum.c:3"},
        {"src/sum.c", "total + |step", "src/sum.c:1"},
        {"src/sum.c", "return |total", "src/sum.c:2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.site);
        EXPECT_EQ(root.first(c.path, c.site), c.first);
    }
    // A block's variable is not seen after its block, nor another method's.
    const std::string outside = root.all("src/app/Reader.java", "e.peek(|total)");
    EXPECT_EQ(outside.find("src/app/Reader.java:28"), std::string::npos) << outside;
    EXPECT_EQ(outside.find("src/app/Reader.java:12"), std::string::npos) << outside;
}

}  // namespace
}  // namespace tolvan
