/*
 * Checks how module names are read out of Zig build scripts, first from plain text and then
 * through files on disk. The table tests call ZigBuildMap's static functions directly, so they
 * need neither a grammar nor a folder. The fixture tests write scripts under a temporary root and
 * ask ZigNames to resolve an import as seen from a given path, which brings in the choice of
 * script and the cache. That cache outlives a single lookup, so the order of writes and lookups
 * matters there.
 */
#include "TolvanSymbols/lang/zig/ZigBuildMap.h"

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "TolvanSymbols/lang/zig/ZigNames.h"
#include "TolvanSymbols/packs/LanguagePacks.h"
#include "TolvanSymbols/syntax/SyntaxTree.h"
#include "tests/TolvanSymbols/BuiltGrammars.h"
#include "tests/support/TempDir.h"

namespace tolvan {
namespace {

using Modules = std::map<std::string, std::string>;

// Paths come out relative to the project root, with the script's own folder put in front: dir
// libs/x and src/root.zig give libs/x/src/root.zig. In the addImport case, a stays a.zig although
// v is imported under that name, and n takes v.zig because v is imported before w.
TEST(ZigBuildMapTest, ReadsModulesFromTheScriptsCallsAndImports) {
    const struct {
        const char* name;
        const char* dir;
        const char* script;
        Modules modules;
    } cases[] = {
        {"addModule with a path call",
         "",
         R"z(const m = b.addModule("foo", .{ .root_source_file = b.path("src/foo.zig") });)z",
         {{"foo", "src/foo.zig"}}},
        {"anonymous path option",
         "",
         R"z(_ = b.addModule("foo", .{ .root_source_file = .{ .path = "src/foo.zig" } });)z",
         {{"foo", "src/foo.zig"}}},
        {"cwd_relative option",
         "",
         R"z(_ = b.addModule("foo", .{ .root_source_file = .{ .cwd_relative = "./src//foo.zig" } });)z",
         {{"foo", "src/foo.zig"}}},
        {"script in a subfolder prefixes its paths",
         "libs/x",
         R"z(_ = b.addModule("x", .{ .root_source_file = b.path("src/root.zig") });)z",
         {{"x", "libs/x/src/root.zig"}}},
        {"createModule is named by addImport",
         "",
         "const lib = b.createModule(.{ .root_source_file = b.path(\"src/lib.zig\") });\n"
         "exe.root_module.addImport(\"lib\", lib);",
         {{"lib", "src/lib.zig"}}},
        {"createModule is named by an imports entry",
         "",
         "var lib = b.createModule(.{ .root_source_file = b.path(\"src/lib.zig\") });\n"
         ".imports = &.{ .{ .name = \"lib\", .module = lib } },",
         {{"lib", "src/lib.zig"}}},
        {"createModule alone names nothing",
         "",
         R"z(const lib = b.createModule(.{ .root_source_file = b.path("src/lib.zig") });)z",
         {}},
        {"a later addModule of one name replaces the earlier",
         "",
         "_ = b.addModule(\"a\", .{ .root_source_file = b.path(\"one.zig\") });\n"
         "_ = b.addModule(\"a\", .{ .root_source_file = b.path(\"two.zig\") });",
         {{"a", "two.zig"}}},
        {"addImport never replaces, and the first import wins",
         "",
         "_ = b.addModule(\"a\", .{ .root_source_file = b.path(\"a.zig\") });\n"
         "const v = b.createModule(.{ .root_source_file = b.path(\"v.zig\") });\n"
         "const w = b.createModule(.{ .root_source_file = b.path(\"w.zig\") });\n"
         "m.addImport(\"a\", v);\nm.addImport(\"n\", v);\nm.addImport(\"n\", w);",
         {{"a", "a.zig"}, {"n", "v.zig"}}},
        {"a parenthesis inside a string does not end the arguments",
         "",
         R"z(_ = b.addModule("p", .{ .name = "x)", .root_source_file = b.path("p.zig") });)z",
         {{"p", "p.zig"}}},
        {"unbalanced arguments record nothing",
         "",
         R"z(_ = b.addModule("u", .{ .root_source_file = b.path("u.zig") };)z",
         {}},
        {"a root file above the root is skipped",
         "",
         R"z(_ = b.addModule("up", .{ .root_source_file = b.path("../up.zig") });)z",
         {}},
        {"a root file outside the arguments is not taken",
         "",
         "_ = b.addModule(\"o\", .{});\nconst x = .{ .root_source_file = b.path(\"o.zig\") };",
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The maps are compared whole, so a module recorded by mistake fails a case just as a
        // missing one does.
        EXPECT_EQ(ZigBuildMap::parse(c.script, c.dir), c.modules);
    }
}

TEST(ZigBuildMapTest, NormalizesPathsWithoutLeavingTheRoot) {
    const struct {
        const char* path;
        // An empty string and nullopt mean different things: a/.. ends at the root itself, while
        // a/../../x climbs above it and has no normal form.
        std::optional<std::string> normal;
    } cases[] = {
        {"a//b/./c", "a/b/c"},         {"a/..", ""}, {"../x", std::nullopt}, {"a/../../x", std::nullopt},
        {"./a/b/../c.zig", "a/c.zig"}, {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(ZigBuildMap::normalizePath(c.path), c.normal);
    }
    // Position 1 is the opening parenthesis. The string inside holds a parenthesis, an escaped
    // quote and another parenthesis; none of them may end the span, which runs to the last
    // parenthesis before tail.
    EXPECT_EQ(ZigBuildMap::argumentSpan("f(a, (b), \"(\\\")\") tail", 1), "(a, (b), \"(\\\")\")");
    // The inner pair closes but the outer one does not, so there is no span and the result is
    // empty.
    EXPECT_EQ(ZigBuildMap::argumentSpan("f(a, (b)", 1), "");
}

class ZigBuildScriptsTest : public ::testing::Test {
protected:
    // Folders are made first because an ofstream does not create them. The stream is a temporary,
    // so the file is flushed and closed before write returns, and a lookup right after it reads
    // the whole script.
    void write(const std::filesystem::path& root, const std::string& path, const std::string& text) {
        std::filesystem::create_directories((root / path).parent_path());
        std::ofstream(root / path, std::ios::binary) << text;
    }
    static std::string script(const std::string& name, const std::string& file) {
        return "_ = b.addModule(\"" + name + "\", .{ .root_source_file = b.path(\"" + file + "\") });\n";
    }
    // The module an import of `name` from the root-relative `path` names.
    static std::string imported(const std::filesystem::path& root, const std::string& path, const std::string& name) {
        const auto tree = SyntaxTree::parse("const a = 1;\n", *LanguagePacks::pack("zig"));
        // A marker of its own, since an empty string already means that the import names nothing,
        // and some cases expect that.
        if (!tree) return "(no tree)";
        tree->projectRoot = root.string();
        const ZigNames names(*tree, path, nullptr);
        const std::optional<TypeRef> ref = names.importRef(name);
        return ref ? *ref->module : "";
    }

    testing::RegisteredGrammars grammars{"zig"};
    testing::TempDir dir;
};

// Expected modules are root-relative paths without the .zig ending: src/build.zig says mid.zig, so
// mid becomes src/mid. Only build scripts are written, so file imports such as util.zig are
// answered from the path alone. From b.zig, ../x.zig would leave the root and gives nothing.
TEST_F(ZigBuildScriptsTest, TheNearestScriptAboveAFileWinsAndImportsFollowIt) {
    write(dir.path(), "build.zig", script("top", "src/top.zig"));
    write(dir.path(), "src/build.zig", script("mid", "mid.zig"));
    write(dir.path(), "libs/x/build.zig", script("x", "src/root.zig"));
    const struct {
        const char* path;
        const char* name;
        const char* module;
    } cases[] = {
        {"main.zig", "top", "src/top"},
        {"src/a/b.zig", "mid", "src/mid"},  // src/build.zig is nearer than the root's
        {"src/a/b.zig", "top", ""},         // and the root's is not read past it
        {"libs/x/src/y.zig", "x", "libs/x/src/root"},
        {"src/main.zig", "util.zig", "src/util"},
        {"a/b.zig", "../x.zig", "x"},
        {"b.zig", "../x.zig", ""},
        {"main.zig", "std", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.path) + " " + c.name);
        EXPECT_EQ(imported(dir.path(), c.path, c.name), c.module);
    }
}

TEST_F(ZigBuildScriptsTest, AnEditedScriptIsReadAgainAndTheCacheStaysBounded) {
    write(dir.path(), "build.zig", script("lib", "old.zig"));
    EXPECT_EQ(imported(dir.path(), "main.zig", "lib"), "old");
    // The new script has the same length as the old one, so a cache check by file size alone would
    // still answer old.
    write(dir.path(), "build.zig", script("lib", "new.zig"));
    EXPECT_EQ(imported(dir.path(), "main.zig", "lib"), "new");

    // The bound is inclusive, so this asks for one script more than the cache may hold, on top of
    // the one at the root.
    for (std::size_t i = 0; i <= ZigBuildMap::kMaxCachedScripts; ++i) {
        const std::string folder = "p" + std::to_string(i);
        write(dir.path(), folder + "/build.zig", script("m", "m" + std::to_string(i) + ".zig"));
        ASSERT_EQ(imported(dir.path(), folder + "/main.zig", "m"), folder + "/m" + std::to_string(i));
    }
    EXPECT_LE(ZigBuildMap::cachedScripts(), ZigBuildMap::kMaxCachedScripts);
    // The oldest entries were given up, and are read again when asked for.
    EXPECT_EQ(imported(dir.path(), "main.zig", "lib"), "new");
}

}  // namespace
}  // namespace tolvan
