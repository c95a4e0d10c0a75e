/*
 * Checks that a position in Zig source leads to the right declarations, or to no answer. Small
 * projects are held as lists of path and text; a site is a snippet in which a bar marks the
 * cursor, paired with the expected file, line and name. Build scripts are read from disk, so tests
 * that need one also write the files under a temporary root and pass that root to the project. The
 * remaining tests cover the facts gathered per file, the order in which names are bound, the
 * grammar names relied on, and very deep nesting.
 */
#include "TolvanSymbols/lang/zig/ZigReferences.h"

#include <cstring>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include <tree_sitter/api.h>

#include "TolvanSymbols/facts/KindNames.h"
#include "TolvanSymbols/lang/zig/ZigBuildMap.h"
#include "TolvanSymbols/lang/zig/ZigNames.h"
#include "TolvanSymbols/packs/LanguagePacks.h"
#include "TolvanSymbols/syntax/CompiledPack.h"
#include "tests/TolvanSymbols/BuiltGrammars.h"
#include "tests/TolvanSymbols/lang/LangTestSupport.h"
#include "tests/TolvanSymbols/lang/SourceProject.h"
#include "tests/support/TempDir.h"

namespace tolvan {
namespace {

using testing::SiteCase;
using Rows = std::vector<Definition>;

// The module shapes gets its name in two steps: createModule ties the path to a variable, and
// addImport ties the string to that variable. The module core is named at once by the addModule
// string.
const char* const kZigBuildScript = R"(const std = @import("std");
pub fn build(b: *std.Build) void {
    const core = b.addModule("core", .{ .root_source_file = b.path("libs/core/root.zig") });
    const shapes = b.createModule(.{ .root_source_file = .{ .cwd_relative = "libs/shapes/shapes.zig" } });
    const exe = b.addExecutable(.{ .name = "app", .root_source_file = b.path("src/main.zig") });
    exe.root_module.addImport("shapes", shapes);
    _ = core;
}
)";

const char* const kZigMain = R"(const std = @import("std");
const util = @import("util.zig");
const core = @import("core");
const shapes = @import("shapes");

const Config = struct {
    verbose: bool,
    point: shapes.Point,
    const Inner = struct { depth: u32 };
    pub fn inner(self: *Config) Inner {
        _ = self;
        return .{ .depth = 1 };
    }
};

fn List(comptime T: type) type {
    return struct {
        items: []T,
        pub fn first(self: @This()) T {
            return self.items[0];
        }
    };
}

pub fn main() !void {
    const thing = try util.parse("x");
    thing.describe();
    var log = core.init();
    log.log("hi");
    var cfg: Config = .{ .verbose = true, .point = .{ .x = 1, .y = 2 } };
    _ = cfg.inner();
    const color: util.Color = .red;
    if (color == .green) {}
    const list = List(u8){ .items = &.{} };
    _ = list.first();
    const main = 3;
    _ = main;
    if (util.find()) |found| {
        found.describe();
    }
    std.debug.print("", .{});
}
)";

// parse returns an error union and find an optional pointer, so reaching describe from their
// results means looking through those wrappers to Thing.
const char* const kZigUtil = R"(pub const Thing = struct {
    name: []const u8,
    pub fn describe(self: Thing) void {
        _ = self;
    }
};
pub fn parse(text: []const u8) !Thing {
    return .{ .name = text };
}
pub fn find() ?*Thing {
    return null;
}
pub const Color = enum { red, green };
)";

const testing::SourceProject::Files kZigProject = {
    {"build.zig", kZigBuildScript},
    {"src/main.zig", kZigMain},
    {"src/util.zig", kZigUtil},
    {"libs/core/root.zig", R"(pub const Logger = struct {
    level: u8,
    pub fn log(self: *Logger, msg: []const u8) void {
        _ = self;
        _ = msg;
    }
};
pub fn init() Logger {
    return .{ .level = 0 };
}
)"},
    {"libs/shapes/shapes.zig", "pub const Point = struct { x: i32, y: i32 };\n"},
};

class ZigReferencesTest : public ::testing::Test {
protected:
    testing::RegisteredGrammars grammars{"zig"};
    testing::TempDir dir;
};

TEST_F(ZigReferencesTest, GoesToDeclarationsThroughImportsModulesTypesAndInitializers) {
    // The files go to disk before the project is built and queried, because the modules core and
    // shapes are known only from the build.zig there.
    testing::writeFiles(dir.path(), kZigProject);
    const testing::SourceProject project(kZigProject, dir.path().string());
    const char* main = "src/main.zig";
    expectSites(project, {
                             // members of an imported file, and of the type a call returns
                             {main, "util.|parse(\"x\")", Rows{{"src/util.zig", 7, "parse"}}},
                             {main, "thing.|describe()", Rows{{"src/util.zig", 3, "describe"}}},
                             // modules the build script names: addModule, and createModule + addImport
                             {main, "core.|init()", Rows{{"libs/core/root.zig", 8, "init"}}},
                             {main, "log.|log(\"hi\")", Rows{{"libs/core/root.zig", 3, "log"}}},
                             {main, "shapes.|Point,", Rows{{"libs/shapes/shapes.zig", 1, "Point"}}},
                             // field names of initializers, nested ones through the outer field's type
                             {main, ".{ .|verbose = true", Rows{{main, 7, "verbose"}}},
                             {main, ".point = .{ .|x = 1", Rows{{"libs/shapes/shapes.zig", 1, "x"}}},
                             {main, "return .{ .|depth = 1 }", Rows{{main, 9, "depth"}}},
                             {main, "List(u8){ .|items", Rows{{main, 18, "items"}}},
                             // enum literals typed from the declared type or the other operand
                             {main, "= .|red;", Rows{{"src/util.zig", 13, "red"}}},
                             {main, "color == .|green", Rows{{"src/util.zig", 13, "green"}}},
                             // a struct returned by a type-returning function, and @This()
                             {main, "list.|first()", Rows{{main, 19, "first"}}},
                             {main, "self.|items[0]", Rows{{main, 18, "items"}}},
                             {main, "cfg.|inner()", Rows{{main, 10, "inner"}}},
                             // a capture typed from an optional pointer
                             {main, "found.|describe()", Rows{{"src/util.zig", 3, "describe"}}},
                             // top-level names as members of the file
                             {main, "var cfg: |Config", Rows{{main, 6, "Config"}}},
                             {main, "Config) |Inner {", Rows{{main, 9, "Inner"}}},
                             {main, "= |List(u8)", Rows{{main, 16, "List"}}},
                             // declared names, locals and what cannot be typed answer nothing
                             {main, "const |Config = struct", std::nullopt},
                             {main, "pub fn |main()", std::nullopt},
                             {main, "_ = |main;", std::nullopt},
                             {main, "|thing.describe()", std::nullopt},
                             {main, "self: *Config) Inner {\n        _ = |self", std::nullopt},
                             {main, "|found| {", std::nullopt},
                             {main, "std.|debug", std::nullopt},
                             {main, "@import(\"|util.zig\")", std::nullopt},
                             {main, "|return .{ .depth", std::nullopt},
                         });
}

// Two conditions have to hold for a script to count: it is found under the tree's root, and the
// world passed to resolve lists it. Once read, its map stays with the tree, so the later removal
// from disk does not reach a tree that has used it.
TEST_F(ZigReferencesTest, ATreeKeepsItsBuildMapAndReadsOnlyScriptsTheWorldLists) {
    const testing::SourceProject::Files files = {
        {"build.zig", "_ = b.addModule(\"util\", .{ .root_source_file = b.path(\"lib/util.zig\") });\n"},
        {"lib/util.zig", "pub fn helper() void {}\n"},
        {"main.zig", "pub fn main() void {\n    const u = @import(\"util\");\n    u.helper();\n}\n"}};
    testing::writeFiles(dir.path(), files);
    const std::optional<Rows> helper = Rows{{"lib/util.zig", 1, "helper"}};
    const testing::SourceProject project(files, dir.path().string());
    // This query makes the project's tree use the script while it still exists; the check after
    // the removal relies on that.
    EXPECT_EQ(project.definitionsAt("main.zig", "u.|helper()"), helper);

    // A tree parsed for a request reads the script only when the world lists it.
    const std::string main = files.back().second;
    const std::size_t at = main.find("u.helper") + 2;
    // build.zig is left out of this list but still lies on disk, so a missing answer here comes
    // from the listing and not from a missing file.
    const testing::SourceProject unlisted(testing::SourceProject::Files{files[1], files[2]});
    for (const auto& [world, expected] :
         {std::pair{&project.table, helper}, std::pair{&unlisted.table, std::optional<Rows>()}}) {
        // A fresh tree for each world: a map kept from the first pass could otherwise answer in
        // the second one too.
        const auto tree = SyntaxTree::parse(main, *LanguagePacks::pack("zig"));
        ASSERT_TRUE(tree);
        // The unlisted project was built without a root, but the tree gets one in both passes,
        // which leaves the world as the sole difference.
        tree->projectRoot = dir.path().string();
        const auto resolution = ZigReferences().resolve(*tree, at, "main.zig", *world);
        EXPECT_EQ(
            resolution ? std::optional<Rows>(DefinitionEngine::definitions(*resolution, *world, false)) : std::nullopt,
            expected);
    }

    // The script is gone: the tree that read it keeps its map, a new one finds none.
    std::filesystem::remove(dir.path() / "build.zig");
    EXPECT_EQ(project.definitionsAt("main.zig", "u.|helper()"), helper);
    const testing::SourceProject later(files, dir.path().string());
    // The files list still names build.zig, so this world lists it; the file itself is gone and
    // util stays unresolved.
    EXPECT_EQ(later.definitionsAt("main.zig", "u.|helper()"), std::nullopt);
}

// "name module kind line < supers" per type, then "  name kind line" per member.
std::string zigSummary(const FileFacts& facts) {
    // Types and members are printed in the order the facts hold them, so a summary pins that order
    // as well as the content.
    std::string out;
    for (const TypeFacts& t : facts.types) {
        out +=
            t.name + " " + t.module + " " + std::string(symbolKindName(t.kind)) + " " + std::to_string(t.line) + " <";
        for (const TypeRef& s : t.supers) out += " " + s.name + "@" + s.module.value_or("");
        out += "\n";
        for (const MemberFacts& m : t.members) {
            out += "  " + m.name + " " + std::string(symbolKindName(m.kind)) + " " + std::to_string(m.line);
            for (const TypeRef& r : m.type) out += " :" + r.name + "@" + r.module.value_or("");
            out += "\n";
        }
    }
    // Functions go on the last line by name alone, and that line is not ended, so the expected
    // texts stop without a newline.
    out += "functions:";
    for (const MemberFacts& f : facts.functions) out += " " + f.name;
    return out;
}

TEST_F(ZigReferencesTest, StatesTheFileAndEveryNamedContainer) {
    const struct {
        const char* path;
        const char* source;
        const char* facts;
    } cases[] = {
        {"src/empty.zig", "// nothing declared\n", "file src/empty src/empty class 0 <\nfunctions:"},
        {"src/x.zig",
         "const A = struct {\n    const B = struct { v: u8 };\n    fn m() void {}\n};\nconst C = struct {};\n"
         "pub fn top() A { return undefined; }\nconst s = \"text\";\nusingnamespace @import(\"other.zig\");\n",
         "file src/x src/x class 0 < file src/other@src/other\n"
         "  A class 1 :A@src/x\n  C class 5 :C@src/x\n  top function 6 :A@src/x\n  s constant 7\n"
         "C src/x class 5 <\n"
         "A src/x class 1 <\n  B class 2 :B@src/x#A\n  m function 3\n"
         "B src/x#A class 2 <\n  v property 2\n"
         "functions: top"},
        {"gen.zig",
         "fn Box(comptime T: type) type {\n    return struct {\n        value: T,\n    };\n}\n"
         "const E = enum { a, b };\nconst Anon = struct { f: struct { g: u8 } };\nextern var ev: i32;\n",
         "file gen gen class 0 <\n  Box function 1 :Box@gen\n  E class 6 :E@gen\n  Anon class 7 :Anon@gen\n"
         "  ev constant 8\n"
         "Anon gen class 7 <\n  f property 7\n"
         "E gen enum 6 <\n  a property 6\n  b property 6\n"
         "Box gen class 1 <\n  value property 3\n"
         "functions: Box"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const testing::SourceProject project(testing::SourceProject::Files{{c.path, c.source}});
        EXPECT_EQ(zigSummary(project.facts(c.path)), c.facts);
    }
}

TEST_F(ZigReferencesTest, BindsLocalsParametersAndCapturesBeforeContainerDeclarations) {
    const char* source = R"(const x = struct { f: u8 };
const Item = struct { id: u8 };
fn run(p: Item, items: []Item, ids: []u8) void {
    const early = x;
    const x = early;
    const y = x;
    const y = Item{ .id = 1 };
    _ = y.id;
    if (maybe()) |a, b| { _ = a; _ = b; } else |err| { _ = err; }
    for (items, ids) |it, n| { _ = it.id; _ = n; }
    while (next()) |w| { _ = w; }
    const S = struct {
        fn inner() void { _ = p; }
    };
    _ = p.id;
    _ = S;
}
)";
    const testing::SourceProject project(testing::SourceProject::Files{{"a.zig", source}});
    const char* a = "a.zig";
    // Locals, parameters and captures have no row themselves, yet they still carry types for
    // member access: p alone expects no answer, while p.id leads to the field of Item.
    expectSites(project,
                {
                    {a, "const early = |x;", Rows{{a, 1, "x"}}},  // declared after the reference: not yet a local
                    {a, "const x = |early;", std::nullopt},       // a local
                    {a, "_ = |y.id;", std::nullopt},
                    {a, "_ = y.|id;", Rows{{a, 2, "id"}}},  // the later of two locals wins
                    {a, "_ = |a;", std::nullopt},
                    {a, "_ = |b;", std::nullopt},
                    {a, "_ = |err;", std::nullopt},
                    {a, "_ = it.|id;", Rows{{a, 2, "id"}}},  // a for capture typed from its own input
                    {a, "_ = |w;", std::nullopt},
                    {a, "_ = |p; }", std::nullopt},  // a nested struct does not see the parameter
                    {a, "_ = p.|id;", Rows{{a, 2, "id"}}},
                    {a, "_ = |S;", std::nullopt},
                    {a, "(p: |Item", Rows{{a, 2, "Item"}}},
                });
}

// The first set lists node types, the second field names. Comparing a node's type with a name the
// grammar does not have raises no error, it just never matches, so a renamed node could silently
// turn off part of the resolver. Names newly read by the resolver belong in these sets.
TEST_F(ZigReferencesTest, TheGrammarHasEveryNodeTypeAndFieldTheResolverReads) {
    testing::expectGrammarNames("zig",
                                {"source_file",
                                 "struct_declaration",
                                 "enum_declaration",
                                 "union_declaration",
                                 "opaque_declaration",
                                 "variable_declaration",
                                 "function_declaration",
                                 "container_field",
                                 "using_namespace_declaration",
                                 "identifier",
                                 "field_expression",
                                 "call_expression",
                                 "builtin_function",
                                 "builtin_identifier",
                                 "arguments",
                                 "string",
                                 "string_content",
                                 "try_expression",
                                 "parenthesized_expression",
                                 "null_coercion_expression",
                                 "dereference_expression",
                                 "comptime_expression",
                                 "nosuspend_expression",
                                 "await_expression",
                                 "catch_expression",
                                 "unary_expression",
                                 "binary_expression",
                                 "struct_initializer",
                                 "anonymous_struct_initializer",
                                 "initializer_list",
                                 "assignment_expression",
                                 "pointer_type",
                                 "nullable_type",
                                 "error_union_type",
                                 "slice_type",
                                 "array_type",
                                 "comptime_type_expression",
                                 "builtin_type",
                                 "error_set_declaration",
                                 "anyframe_type",
                                 "index_expression",
                                 "return_expression",
                                 "expression_statement",
                                 "block",
                                 "parameters",
                                 "parameter",
                                 "payload",
                                 "if_statement",
                                 "if_expression",
                                 "while_statement",
                                 "while_expression",
                                 "for_statement",
                                 "for_expression",
                                 "switch_case",
                                 "switch_expression",
                                 "else_clause",
                                 "errdefer_statement",
                                 "block_label",
                                 "break_label",
                                 "byte_alignment",
                                 "link_section",
                                 "address_space"},
                                {"name", "type", "body", "object", "member", "function", "operator", "argument", "left",
                                 "right", "ok", "condition"});
}

TEST_F(ZigReferencesTest, DeeplyNestedFilesNeitherOverflowNorStall) {
    // One level a line: the parser refuses texts made mostly of long lines.
    const int depth = 100'000;
    // For a depth of 2 the text would be two opening parentheses on lines of their own, then Top
    // and the two closing ones. The site snippet matches the innermost opening, directly before
    // Top.
    std::string parens = "const Top = struct { v: u8 };\nconst x = ";
    for (int i = 0; i < depth; ++i) parens += "(\n";
    parens += "Top";
    for (int i = 0; i < depth; ++i) parens += ")\n";
    parens += ";\nconst y = x.v;\n";
    std::string blocks = "const Top = struct { v: u8 };\nfn f() void ";
    for (int i = 0; i < depth; ++i) blocks += "{\n";
    blocks += "_ = Top;";
    for (int i = 0; i < depth; ++i) blocks += "}\n";
    std::string types = "const Top = struct { v: u8 };\nconst T: ";
    for (int i = 0; i < depth; ++i) types += "?*\n";
    types += "Top = undefined;\nconst z = T.v;\n";
    // S has a field a that points to another S, so the same field name is valid at any depth, and
    // the type of each level depends on the level around it.
    std::string inits = "const S = struct { a: ?*S = null };\nconst v: S = ";
    for (int i = 0; i < depth; ++i) inits += ".{.a=\n";
    inits += "null";
    for (int i = 0; i < depth; ++i) inits += "}\n";
    inits += ";\n";
    std::string structs;
    for (int i = 0; i < 20'000; ++i) structs += "const S = struct {\n";
    for (int i = 0; i < 20'000; ++i) structs += "};\n";
    const struct {
        const char* name;
        std::string source;
        const char* site;
        std::optional<Rows> rows;
    } cases[] = {
        {"nested parentheses", parens, "(\n|Top)", Rows{{"deep.zig", 1, "Top"}}},
        {"nested blocks", blocks, "_ = |Top;", Rows{{"deep.zig", 1, "Top"}}},
        {"nested optional pointers", types, "= T.|v;", std::nullopt},
        // each field's type comes from the initializer around it: past the
        // depth bound the innermost field is not typed, and nothing overflows
        {"nested anonymous initializers", inits, ".{.|a=\nnull", std::nullopt},
        {"nested structs", structs, "", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const testing::SourceProject project(testing::SourceProject::Files{{"deep.zig", c.source}});
        const FileFacts& facts = project.facts("deep.zig");
        // Facts have to exist in each case, so a nullopt row cannot pass merely because the file
        // yielded nothing.
        ASSERT_FALSE(facts.types.empty());
        if (std::string(c.name) == "nested structs") {
            // Ids stop nesting at a bound, so a deep file keeps its facts small.
            EXPECT_EQ(facts.types.size(), 1 + ZigNames::kMaxContainerNesting);
            // This case has an empty site, so there is no position to ask about.
            continue;
        }
        EXPECT_EQ(project.definitionsAt("deep.zig", c.site), c.rows);
    }
}

}  // namespace
}  // namespace tolvan
