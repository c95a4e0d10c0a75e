/*
 * Parses short Python sources and checks which names a file binds and how the file itself is
 * placed. The first test covers import statements, whose results bound() writes as one string,
 * with relative imports worked out from the file's path. The second covers the module and package
 * taken from the path, and the classes and functions declared in the source.
 */
#include "TolvanSymbols/lang/python/PythonNames.h"

#include <gtest/gtest.h>

#include "TolvanSymbols/packs/LanguagePacks.h"
#include "TolvanSymbols/syntax/SyntaxTree.h"
#include "tests/TolvanSymbols/BuiltGrammars.h"

namespace tolvan {
namespace {

// "key=path[!]:name" for imports, "key=path" for modules, sorted by key.
std::string bound(const PythonNames& names) {
    // For "from . import x" in pkg/sub/mod.py this gives "x=pkg/sub!:x ". Each entry ends in a
    // space, the last one too, so the expected strings do as well. Imported names come first and
    // modules after them.
    std::string out;
    for (const auto& [key, entry] : names.imports)
        out += key + "=" + entry.module.path + (entry.module.exact ? "!" : "") + ":" + entry.name + " ";
    for (const auto& [key, module] : names.modules) out += key + "=" + module.path + (module.exact ? "!" : "") + " ";
    return out;
}

TEST(PythonNames, ImportsBindTheirNamesToModulePaths) {
    testing::RegisteredGrammars grammars{"python"};
    // In pkg/sub/mod.py one dot means pkg/sub and each further dot goes up one folder, so
    // "..core.db" becomes pkg/core/db. Three dots reach the root, whose path is empty, and four go
    // above it and bind nothing. A plain "import os.path" binds just os, while "as" binds the full
    // path.
    const struct {
        const char* path;
        const char* source;
        const char* bound;
    } cases[] = {
        {"pkg/sub/mod.py", "import os.path\nimport a.b as x\n", "os=os x=a/b "},
        {"pkg/sub/mod.py", "from a.b import c\nfrom a.b import c as d\n", "c=a/b:c d=a/b:c "},
        {"pkg/sub/mod.py", "from . import x\n", "x=pkg/sub!:x "},
        {"pkg/sub/mod.py", "from .. import x\n", "x=pkg!:x "},
        {"pkg/sub/mod.py", "from .util import x\n", "x=pkg/sub/util!:x "},
        {"pkg/sub/mod.py", "from ..core.db import x\n", "x=pkg/core/db!:x "},
        {"pkg/sub/mod.py", "from ... import x\n", "x=!:x "},  // the root's own module
        {"pkg/sub/mod.py", "from ...top import x\n", "x=top!:x "},
        {"pkg/sub/mod.py", "from .... import x\n", ""},
        {"pkg/sub/mod.py", "from a import *\n", ""},
        {"pkg/__init__.py", "from .sub import y\n", "y=pkg/sub!:y "},
        {"tool.py", "from . import x\nfrom .helpers import y\n", "x=!:x y=helpers!:y "},
        // the first binding in the file wins, wherever the import stands
        {"m.py", "import a as x\nimport b as x\n", "x=a "},
        {"m.py", "def f():\n    from q import r\nclass C:\n    import s\n", "r=q:r s=s "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.path) + ": " + c.source);
        // The pack is fetched after the grammar has been registered at the top of the test.
        const auto tree = SyntaxTree::parse(c.source, *LanguagePacks::pack("python"));
        ASSERT_NE(tree, nullptr);
        EXPECT_EQ(bound(PythonNames::of(*tree, c.path)), c.bound);
    }
}

TEST(PythonNames, KnowsTheFilesModuleClassesAndTopLevelFunctions) {
    testing::RegisteredGrammars grammars{"python"};
    // The endings .py and .pyi are dropped and a name without one stays as it is. The package is
    // the folder part, empty for a file at the root.
    const struct {
        const char* path;
        const char* module;
        const char* package;
    } paths[] = {
        {"pkg/sub/mod.py", "pkg/sub/mod", "pkg/sub"},
        {"pkg/__init__.py", "pkg/__init__", "pkg"},
        {"stubs/api.pyi", "stubs/api", "stubs"},
        {"tool.py", "tool", ""},
        {"bin/run", "bin/run", "bin"},
    };
    const auto tree = SyntaxTree::parse(
        "def f(): pass\ndef f(): return 1\n@dec\ndef g():\n    class Inner: pass\nif x:\n    def h(): pass\n",
        *LanguagePacks::pack("python"));
    ASSERT_NE(tree, nullptr);
    for (const auto& p : paths) {
        SCOPED_TRACE(p.path);
        // One tree serves all the paths, since these three values depend on the path and not on
        // the source.
        const PythonNames names = PythonNames::of(*tree, p.path);
        EXPECT_EQ(names.module, p.module);
        EXPECT_EQ(names.package, p.package);
        EXPECT_EQ(names.path, p.path);
    }
    const PythonNames names = PythonNames::of(*tree, "m.py");
    // Inner counts although it is declared inside g().
    EXPECT_EQ(names.local, (std::set<std::string>{"Inner"}));
    ASSERT_EQ(names.functions.size(), 2u);  // h stands in an if block
    EXPECT_EQ(names.functions.at("f").line(), 1);
    EXPECT_EQ(names.functions.at("g").line(), 4);
}

}  // namespace
}  // namespace tolvan
