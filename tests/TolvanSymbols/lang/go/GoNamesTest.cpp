/*
 * Checks how GoNames turns Go import paths into package names and package keys. A file's key is
 * its folder relative to the project root, with "#test" added for an external test package, and
 * imports get a key when they lie inside the module named by the nearest usable go.mod. The tests
 * write real go.mod files and links into a temporary root, since the search reads the file system,
 * and they also check how long its answers are kept. A symbol table, when given, supplies the
 * declared package name in place of the one guessed from the path.
 */
#include "TolvanSymbols/lang/go/GoNames.h"

#include <filesystem>
#include <fstream>
#include <functional>

#include <gtest/gtest.h>

#include "TolvanSymbols/syntax/SyntaxTree.h"
#include "tests/TolvanSymbols/BuiltGrammars.h"
#include "tests/TolvanSymbols/lang/SourceProject.h"
#include "tests/support/TempDir.h"

namespace tolvan {
namespace {

using Imports = std::map<std::string, std::optional<std::string>>;

class GoNamesTest : public ::testing::Test {
protected:
    // Creates missing parent folders and replaces the text of an existing file, which the steps
    // that change a go.mod rely on.
    void write(const std::string& relative, const std::string& text) {
        std::filesystem::create_directories((root / relative).parent_path());
        std::ofstream(root / relative) << text;
    }
    // Gives the tree its project root, without which findGoMod finds nothing.
    std::shared_ptr<SyntaxTree> parsed(const std::string& path, const std::string& text) {
        std::shared_ptr<SyntaxTree> tree = SyntaxTree::parse(path, text);
        if (tree) tree->projectRoot = root.path().string();
        return tree;
    }

    testing::RegisteredGrammars grammars{"go"};
    testing::TempDir root;
};

TEST_F(GoNamesTest, ImportPathsSuggestTheirPackageNames) {
    // A last part made of v and digits is a version and yields to the part before it, so
    // corp/app/v2 gives app. Alone it has nothing to yield to, and v2 stays v2. A .v3 ending is
    // cut off, but v2beta, v and x.v have no full version and stay as they are.
    const struct {
        const char* path;
        const char* name;
    } cases[] = {
        // clang-format off
        {"corp/app/v2/api", "api"}, {"corp/app/v2", "app"},   {"v2", "v2"},          {"corp/app/v2beta", "v2beta"},
        {"lib/yaml.v3", "yaml"},    {"corp/go-lib", "go-lib"}, {"corp/v", "v"},      {"gopkg.in/yaml.v10", "yaml"},
        {"corp/x.v", "x.v"},        {"", ""},                  {"//", "//"},          {"fmt", "fmt"},
        // clang-format on
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(GoNames::defaultPackageName(c.path), c.name);
    }
}

TEST_F(GoNamesTest, ImportsLeadToPackageKeysInsideTheModuleOnly) {
    // The comment before the module line and the carriage return after it must not end up in the
    // module path, or no import would match corp/app.
    write("go.mod", "// the app\nmodule corp/app\r\n\ngo 1.22\n");
    write("sub/go.mod", "module \"corp/sub\"\n");
    write("other/pkg/go.mod", "go 1.22\n");
    // An import outside the module keeps its local name with no key, while an import of the module
    // path itself gets the empty key of the root folder. Blank and dot imports bind no name and
    // are left out of the map.
    const struct {
        const char* path;
        const char* source;
        const char* module;
        const char* clause;
        Imports imports;
    } cases[] = {
        {"main.go",
         "package main\nimport (\n\t\"fmt\"\n\tx \"corp/app/util\"\n\t_ \"corp/app/db\"\n\t. \"corp/app/dsl\"\n)\n", "",
         "main", Imports{{"fmt", std::nullopt}, {"x", "util"}}},
        {"cmd/tool/main.go", "package main\nimport \"corp/app\"\nimport \"corp/app/lib/yaml.v3\"\n", "cmd/tool", "main",
         Imports{{"app", ""}, {"yaml", "lib/yaml.v3"}}},
        // a module declared below the root, its path in quotes
        {"sub/deep/a.go", "package deep\nimport \"corp/sub/x/y\"\nimport \"corp/app/z\"\n", "sub/deep", "deep",
         Imports{{"y", "sub/x/y"}, {"z", std::nullopt}}},
        // a go.mod without a module line hides the one above it
        {"other/pkg/p.go", "package p\nimport \"corp/app/util\"\n", "other/pkg", "p", Imports{{"util", std::nullopt}}},
        // the later of two imports with one local name wins
        {"two.go", "package two\nimport (\n\tu \"corp/app/a\"\n\tu \"corp/app/b\"\n)\n", "", "two",
         Imports{{"u", "b"}}},
        // only a _test file whose clause ends in _test is a package of its own
        {"pkg/a_test.go", "package a_test\n", "pkg#test", "a_test", Imports{}},
        {"pkg/b_test.go", "package a\n", "pkg", "a", Imports{}},
        {"pkg/util.go", "package a_test\n", "pkg", "a_test", Imports{}},
        {"none.go", "import \"corp/app/a\"\n", "", "", Imports{{"a", "a"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const auto tree = parsed(c.path, c.source);
        ASSERT_NE(tree, nullptr);
        // No symbol table is passed, so local names come from the import path alone.
        const GoNames names = GoNames::of(*tree, c.path, nullptr);
        EXPECT_EQ(names.module, c.module);
        EXPECT_EQ(names.clause, c.clause);
        EXPECT_EQ(names.imports, c.imports);
    }
}

TEST_F(GoNamesTest, TheGoModSearchStaysInsideTheRootAndIsKeptPerTree) {
    write("go.mod", "module corp/app\n");
    const testing::TempDir outside;
    std::ofstream(outside / "go.mod") << "module evil/mod\n";
    std::filesystem::create_directories(root / "linked");
    // The link sits inside the root but leads out of it. It must be passed over in favour of the
    // root's own go.mod.
    std::filesystem::create_symlink(outside / "go.mod", root / "linked/go.mod");
    std::filesystem::create_directories(root / "dir/go.mod");  // a folder named go.mod is no file

    const struct {
        const char* dir;
        std::optional<GoMod> mod;
    } cases[] = {
        {"linked", GoMod{"", "corp/app"}},
        {"dir", GoMod{"", "corp/app"}},
        // steps above the root are passed over, so the walk ends at the root
        {"../escape", GoMod{"", "corp/app"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dir);
        // A fresh tree for each row, because a tree keeps the first answer it gets.
        const auto tree = parsed("a.go", "package a\n");
        EXPECT_EQ(GoNames::findGoMod(*tree, c.dir), c.mod);
    }

    // A tree asks the file system once; a tree without a root never does.
    const auto tree = parsed("a.go", "package a\n");
    // This first call has to come before the file is removed: it fills the tree's memory. The same
    // tree then still answers corp/app, while a new tree sees that the file is gone.
    ASSERT_EQ(GoNames::findGoMod(*tree, ""), (GoMod{"", "corp/app"}));
    std::filesystem::remove(root / "go.mod");
    EXPECT_EQ(GoNames::findGoMod(*tree, ""), (GoMod{"", "corp/app"}));
    EXPECT_EQ(GoNames::findGoMod(*parsed("a.go", "package a\n"), ""), std::nullopt);
    // Put back so that the empty answer below is due to the missing root and not to a missing
    // file.
    write("go.mod", "module corp/app\n");
    const auto rootless = SyntaxTree::parse("a.go", std::string("package a\n"));
    EXPECT_EQ(GoNames::findGoMod(*rootless, ""), std::nullopt);

    // An empty root is no root, not the process's working folder.
    const std::filesystem::path before = std::filesystem::current_path();
    // The working folder now holds a go.mod, so reading an empty root as the current folder would
    // find it. The folder belongs to the whole process and is therefore restored before the result
    // is checked.
    std::filesystem::current_path(root.path());
    const auto emptyRoot = SyntaxTree::parse("a.go", std::string("package a\n"));
    emptyRoot->projectRoot = "";
    const std::optional<GoMod> found = GoNames::findGoMod(*emptyRoot, "");
    std::filesystem::current_path(before);
    EXPECT_EQ(found, std::nullopt);
}

// The search is remembered per folder across trees: every answer must still
// follow each change of the go.mod files it looked at.
TEST_F(GoNamesTest, AFolderRemembersItsGoModOnlyWhileItsCandidatesStay) {
    const testing::TempDir outside;
    std::ofstream(outside / "go.mod") << "module evil/mod\n";
    std::filesystem::create_directories(root / "svc/api");
    // The steps run in order on the same folder, each starting from the files the one before it
    // left behind. Nearer files win over the root's, and a link that leaves the root counts as no
    // file, so the search goes on upwards.
    const struct {
        const char* step;
        std::function<void()> change;
        std::optional<GoMod> mod;
    } steps[] = {
        {"no go.mod", [] {}, std::nullopt},
        {"one at the root", [&] { write("go.mod", "module corp/app\n"); }, GoMod{"", "corp/app"}},
        {"one nearer", [&] { write("svc/go.mod", "module corp/svc\n"); }, GoMod{"svc", "corp/svc"}},
        {"the nearer one renamed its module", [&] { write("svc/go.mod", "module corp/service\n"); },
         GoMod{"svc", "corp/service"}},
        {"the nearer one gone", [&] { std::filesystem::remove(root / "svc/go.mod"); }, GoMod{"", "corp/app"}},
        {"a link out of the root in its place",
         [&] { std::filesystem::create_symlink(outside / "go.mod", root / "svc/go.mod"); }, GoMod{"", "corp/app"}},
        {"the link now leads inside",
         [&] {
             // The old link is removed first because create_symlink fails on an existing path. The
             // new target is relative and is therefore looked up in svc, beside the link.
             std::filesystem::remove(root / "svc/go.mod");
             write("svc/real.mod", "module corp/linked\n");
             std::filesystem::create_symlink("real.mod", root / "svc/go.mod");
         },
         GoMod{"svc", "corp/linked"}},
        {"the root's one gone, the nearer one stays", [&] { std::filesystem::remove(root / "go.mod"); },
         GoMod{"svc", "corp/linked"}},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.step);
        step.change();
        // Each round uses a new tree, so no answer comes from a tree's own memory. The first round
        // must notice the change just made, and the second must give the same answer once the
        // folder has been looked up again.
        for (int again = 0; again < 2; ++again)
            EXPECT_EQ(GoNames::findGoMod(*parsed("svc/api/a.go", "package api\n"), "svc/api"), step.mod);
    }
}

TEST_F(GoNamesTest, AnIndexedPackageNameNamesAnUnaliasedImport) {
    write("go.mod", "module corp/app\n");
    // The folder is called strutil but its file declares package strs, so the two sources of a
    // name give different results.
    const testing::SourceProject project({{"lib/strutil/s.go", "package strs\n"}}, root.path().string());
    const auto tree = parsed("main.go", "package main\nimport \"corp/app/lib/strutil\"\n");
    EXPECT_EQ(GoNames::packageName("lib/strutil", project.table), "strs");
    // The table decides only the local name; the key is lib/strutil with or without it.
    EXPECT_EQ(GoNames::of(*tree, "main.go", &project.table).imports, (Imports{{"strs", "lib/strutil"}}));
    EXPECT_EQ(GoNames::of(*tree, "main.go", nullptr).imports, (Imports{{"strutil", "lib/strutil"}}));
}

}  // namespace
}  // namespace tolvan
