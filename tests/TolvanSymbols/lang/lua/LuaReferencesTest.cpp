/*
 * Runs the Lua reference resolver over small projects written as string constants and compares its
 * answers as text. Most tests ask what a marked place in a file leads to and expect a "path:line"
 * string; one flattens everything the resolver states about a file with summary() and compares the
 * whole listing. The shared sources at the top form one project whose files refer to each other,
 * while the other tests write their sources inline. The remaining tests cover the grammar's names,
 * the model kept with a parsed tree, and input nested deeply enough to exhaust the stack of a
 * recursive walk.
 */
#include "TolvanSymbols/lang/lua/LuaReferences.h"

#include <any>
#include <cstring>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <tree_sitter/api.h>

#include "TolvanSymbols/lang/lua/LuaModel.h"
#include "TolvanSymbols/syntax/CompiledPack.h"
#include "tests/TolvanSymbols/BuiltGrammars.h"
#include "tests/TolvanSymbols/lang/LangTestSupport.h"
#include "tests/TolvanSymbols/lang/ScriptProject.h"

namespace tolvan {
namespace {

using testing::repeated;

const char* const kShapes =
    "---@class Shape\n"                         // 1
    "---@field name string\n"                   // 2
    "---@field origin Point\n"                  // 3
    "local Shape = {}\n"                        // 4
    "Shape.__index = Shape\n"                   // 5
    "\n"                                        // 6
    "function Shape.new(name)\n"                // 7
    "  local self = setmetatable({}, Shape)\n"  // 8
    "  self.name = name\n"                      // 9
    "  return self\n"                           // 10
    "end\n"                                     // 11
    "\n"                                        // 12
    "function Shape:area()\n"                   // 13
    "  return 0\n"                              // 14
    "end\n"                                     // 15
    "\n"                                        // 16
    "---@return Shape\n"                        // 17
    "function Shape:clone()\n"                  // 18
    "  return Shape.new(self.name)\n"           // 19
    "end\n"                                     // 20
    "\n"                                        // 21
    "return Shape\n";                           // 22

const char* const kCircle =
    "local Shape = require('game.shapes')\n"         // 1
    "local util = require \"util\"\n"                // 2
    "\n"                                             // 3
    "local Circle = Shape:extend()\n"                // 4
    "\n"                                             // 5
    "function Circle:area()\n"                       // 6
    "  return util.square(self.radius) * 3\n"        // 7
    "end\n"                                          // 8
    "\n"                                             // 9
    "---@param s Shape\n"                            // 10
    "local function describe(s)\n"                   // 11
    "  local label = s.name\n"                       // 12
    "  return label\n"                               // 13
    "end\n"                                          // 14
    "\n"                                             // 15
    "local c = Circle.new('c')\n"                    // 16
    "c:area()\n"                                     // 17
    "local copy = c:clone()\n"                       // 18
    "copy:area()\n"                                  // 19
    "Config.debug = true\n"                          // 20
    "setup()\n"                                      // 21
    "nowhere_defined()\n"                            // 22
    "describe(copy)\n"                               // 23
    "for i, v in ipairs(list) do print(i, v) end\n"  // 24
    "print('hello')\n"                               // 25
    "local json = require('missing.json')\n"         // 26
    "json.decode()\n"                                // 27
    "return Circle\n";                               // 28

const char* const kUtil =
    "local M = {}\n"                           // 1
    "function M.square(x) return x * x end\n"  // 2
    "M.version = '1'\n"                        // 3
    "return M\n";                              // 4

// No other source requires this file: its two names are globals and must be found by name across
// the project. The circle file assigns Config.debug itself, but the expected definition remains
// the table constructor here.
const char* const kConfig =
    "Config = { debug = false, level = 1 }\n"  // 1
    "function setup() end\n";                  // 2

// Point is declared only here, so the origin field in the shapes file depends on this file being
// in the project. The two classes also refer to each other: Point extends Shape, and Shape has a
// field of type Point. The words private and ok stand where a name or type could, and must not be
// taken for a reference.
const char* const kDoc =
    "---@class Point : Shape\n"         // 1
    "---@field private origin Point\n"  // 2
    "---@type Foo.Bar\n"                // 3
    "local p = nil\n"                   // 4
    "---@return boolean ok\n"           // 5
    "function g() end\n";               // 6

class LuaReferencesTest : public ::testing::Test {
protected:
    // As a fixture member it is constructed before the test body runs, so the grammar is
    // registered by the time the body builds its project. A project built as an earlier member of
    // this class would come too early.
    testing::RegisteredGrammars grammars{"lua"};
};

TEST_F(LuaReferencesTest, GoesToTheDefinitionOfEachKindOfReference) {
    const testing::ScriptProject project("lua", {{"game/shapes.lua", kShapes},
                                                 {"game/circle.lua", kCircle},
                                                 {"util.lua", kUtil},
                                                 {"config.lua", kConfig},
                                                 {"game/doc.lua", kDoc}});
    const struct {
        const char* path;
        const char* site;
        // The expected "path:line", with lines counted from 1. An empty string expects no
        // definition, which covers both a name that nothing declares and a place that is itself
        // the declaration.
        const char* definitions;
    } cases[] = {
        // a name bound to require leads to the class its module returns
        {"game/circle.lua", "local Circle = |Shape:extend()", "game/shapes.lua:4"},
        {"game/circle.lua", "require('|game.shapes')", "game/shapes.lua:1"},
        {"game/circle.lua", "require \"|util\"", "util.lua:1"},
        // members of a required module and of a subclass made by extend
        {"game/circle.lua", "util.|square(self", "util.lua:2"},
        {"game/circle.lua", "Circle.|new('c')", "game/shapes.lua:7"},
        {"game/circle.lua", "c:|area()", "game/shapes.lua:13"},
        // a method whose annotation names the returned class
        {"game/circle.lua", "copy:|area()", "game/shapes.lua:13"},
        // a parameter typed by an annotation; its field is the annotation's
        {"game/circle.lua", "s.|name", "game/shapes.lua:2"},
        {"game/circle.lua", "---@param s |Shape", "game/shapes.lua:1"},
        // words of annotation comments
        {"game/doc.lua", "---@class Point : |Shape", "game/shapes.lua:1"},
        {"game/doc.lua", "---@class |Point", ""},
        {"game/doc.lua", "---@field private origin |Point", "game/doc.lua:1"},
        {"game/doc.lua", "---@field |private", ""},
        {"game/doc.lua", "---@field private |origin", ""},
        {"game/doc.lua", "---@return boolean |ok", ""},
        {"game/doc.lua", "---@return |boolean", ""},
        // globals: a table of another file, a global function, an unknown name
        {"game/circle.lua", "|Config.debug", "config.lua:1"},
        {"game/circle.lua", "Config.|debug", "config.lua:1"},
        {"game/circle.lua", "|setup()", "config.lua:2"},
        {"game/circle.lua", "|nowhere_defined()", ""},
        // top-level locals of the file itself
        {"game/circle.lua", "|describe(copy)", "game/circle.lua:11"},
        {"game/circle.lua", "describe(|copy)", "game/circle.lua:18"},
        {"game/circle.lua", "return |Circle", "game/circle.lua:4"},
        // self inside methods
        {"game/shapes.lua", "self.|name)", "game/shapes.lua:2"},
        {"game/shapes.lua", "return |Shape.new", "game/shapes.lua:4"},
        {"game/shapes.lua", "Shape.|new(self", "game/shapes.lua:7"},
        // declarations, parameters, loop variables and nested locals
        {"game/shapes.lua", "function Shape.|new", ""},
        {"game/circle.lua", "local function |describe", ""},
        {"game/circle.lua", "local |Circle", ""},
        {"game/circle.lua", "print(|i, v)", ""},
        {"game/circle.lua", "return |label", ""},
        {"game/circle.lua", "|self.radius", ""},
        // what nothing declares, and strings of other calls
        {"game/circle.lua", "self.|radius", ""},
        {"game/shapes.lua", "---@field origin |Point", "game/doc.lua:1"},
        {"game/circle.lua", "print('|hello')", ""},
        {"game/circle.lua", "require('|missing.json')", ""},
        {"game/circle.lua", "|json.decode()", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.path) + " " + c.site);
        // EXPECT rather than ASSERT, so one wrong site does not hide the results of those after
        // it; the trace above tells which site failed.
        EXPECT_EQ(project.definitions(c.path, c.site), c.definitions);
    }
}

// Which declaration a name means: the file's first top-level declaration of
// a name is the one its facts keep, so a use that sees a later declaration
// of it has no definition to show; a local function sees itself, a local's
// value does not see the local it declares.
TEST_F(LuaReferencesTest, NamesBindToTheDeclarationInScope) {
    const testing::ScriptProject project("lua", {{"scope.lua",
                                                  "local a, a = 1, 2\n"
                                                  "local x = 1\n"
                                                  "local x = {}\n"
                                                  "local function f() return f() end\n"
                                                  "local g = function() return g end\n"
                                                  "repeat local r = 1 until r\n"
                                                  "print(a, x, later)\n"
                                                  "local later = 1\n"}});
    const struct {
        const char* site;
        const char* definitions;
    } cases[] = {
        {"print(|a,", ""},  // the scope sees the second a, the facts keep the first
        {"print(a, |x", ""}, {"return |f()", "scope.lua:4"}, {"return |g end", ""}, {"until |r", ""}, {"|later)", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.site);
        EXPECT_EQ(project.definitions("scope.lua", c.site), c.definitions);
    }
}

// A required name is looked for from the requiring file's folder up to the
// root, each folder also under lua/ and src/, as a file and as a folder's
// init.lua; last, as the one module anywhere that ends with it.
TEST_F(LuaReferencesTest, RequiredModulesAreSearchedOutwardsFromTheFile) {
    const testing::ScriptProject project(
        "lua", {{"src/game/main.lua",
                 "local a = require('util')\nlocal b = require('a.b')\nlocal c = require('pkg.json')\n"
                 "local d = require('dup.x')\nlocal e = require('own')\n"},
                {"src/util.lua", "return {}\n"},
                {"util.lua", "return {}\n"},
                {"src/game/lua/a/b/init.lua", "return {}\n"},
                {"a/b.lua", "return {}\n"},
                {"vendor/lib/pkg/json.lua", "return {}\n"},
                {"vendor/one/dup/x.lua", "return {}\n"},
                {"vendor/two/dup/x.lua", "return {}\n"},
                {"src/game/own.lua", "return {}\n"},
                {"src/game/own/init.lua", "return {}\n"}});
    const struct {
        const char* site;
        const char* definitions;
    } cases[] = {
        {"require('|util')", "src/util.lua:1"},  // the pass for src comes before the root's
        {"require('|a.b')", "src/game/lua/a/b/init.lua:1"},
        {"require('|pkg.json')", "vendor/lib/pkg/json.lua:1"},
        {"require('|dup.x')", ""},  // two modules end with the name: no guess
        {"require('|own')", "src/game/own.lua:1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.site);
        // The asking path is part of the question, since its folder is where the search starts:
        // the same require in a file at the root would not begin in src/game.
        EXPECT_EQ(project.definitions("src/game/main.lua", c.site), c.definitions);
    }
}

// name module kind line [supers] {member kind line -> types}
std::string summary(const FileFacts& facts) {
    // Writes each reference as " name@module", with "*" for an absent module and a trailing "~"
    // when it is not exact. The pseudo-modules start with an @ of their own, so a reference to the
    // global Shape reads "Shape@@global". The leading space means an empty list adds nothing,
    // which gives "[ ]" after a type and a bare "->" after a member.
    const auto refs = [](const std::vector<TypeRef>& list) {
        std::string s;
        for (const TypeRef& r : list) s += " " + r.name + "@" + r.module.value_or("*") + (r.exact ? "" : "~");
        return s;
    };
    // Goes through the JSON conversion of SymbolKind to get its text. This needs the enum to be
    // serialized as a string: nlohmann's default for an enum is a number, and get<std::string>()
    // would then throw.
    const auto kindName = [](SymbolKind k) {
        nlohmann::json j = k;
        return j.get<std::string>();
    };
    std::string out;
    // Nothing is sorted or merged, so the comparison also fixes the order of types and members and
    // shows duplicates. Two declarations of a global function g, for example, must appear as two
    // rows with their own lines.
    for (const TypeFacts& t : facts.types) {
        out += t.name + " " + t.module + " " + kindName(t.kind) + " " + std::to_string(t.line) + " [" + refs(t.supers) +
               " ]\n";
        for (const MemberFacts& m : t.members)
            out += "  " + m.name + " " + kindName(m.kind) + " " + std::to_string(m.line) + " ->" + refs(m.type) + "\n";
    }
    return out;
}

TEST_F(LuaReferencesTest, StatesAnnotationClassesTablesAndPseudoTypes) {
    const struct {
        const char* name;
        // In the alias case only the first Handler counts, and its alternatives become supers. The
        // field x belongs to no class: a blank line separates it from A, and it stands before the
        // ---@class of B. The field 1bad is dropped because it is not a valid name, the second y
        // because the first is kept, and "B?" is reduced to B.
        const char* source;
        const char* facts;
    } cases[] = {
        {"a file of comments only", "-- nothing\n", "(locals) m type 0 [ ]\n(module) m type 0 [ ]\n"},
        {"a module table with functions, methods and a linked class",
         "---@class Animal : Base\n"
         "---@field name string\n"
         "---@field private age integer\n"
         "local M = {}\n"
         "function M.new() end\n"
         "function M:draw() end\n"
         "M.x = 1\n"
         "M.name = 'n'\n"
         "M.sub = { a = 1, deep = { b = true } }\n"
         "return M\n",
         "Animal @luals class 1 [ M@m Base@@luals ]\n"
         "  name property 2 ->\n"
         "  age property 3 ->\n"
         "M m class 4 [ Animal@@luals ]\n"
         "  new function 5 ->\n"
         "  draw method 6 ->\n"
         "  x property 7 ->\n"
         "  sub property 9 -> M.sub@m\n"
         "M.sub m class 9 [ ]\n"
         "  a property 9 ->\n"
         "  deep property 9 -> M.sub.deep@m\n"
         "M.sub.deep m class 9 [ ]\n"
         "  b property 9 ->\n"
         "(locals) m type 0 [ ]\n"
         "  M class 4 -> M@m\n"
         "(module) m type 0 [ M@m ]\n"},
        {"globals, class makers and a returned table",
         "Shape = class(Base, { area = function(self) end, __includes = Mixin })\n"
         "function g() end\n"
         "function g() end\n"
         "g = function() end\n"
         "local Point = Shape:extend({ x = 0 })\n"
         "local count = 0\n"
         "local function tick() end\n"
         "return { run = function() end, name = 'x', [1] = 2 }\n",
         "Shape @global class 1 [ ]\n"
         "  area function 1 ->\n"
         "  __includes property 1 ->\n"
         "Point m class 5 [ Shape@@global ]\n"
         "  x property 5 ->\n"
         "(locals) m type 0 [ ]\n"
         "  Point class 5 -> Point@m\n"
         "  count property 6 ->\n"
         "  tick function 7 ->\n"
         "(module) m type 0 [ ]\n"
         "  run function 8 ->\n"
         "  name property 8 ->\n"
         "(globals) @global type 0 [ ]\n"
         "  g function 2 ->\n"
         "  g function 3 ->\n"},
        {"aliases, enums and fields that do not count",
         "---@alias Handler Callback|Listener\n"
         "---@alias Handler Other\n"
         "---@enum Color : Base\n"
         "\n"
         "---@class A\n"
         "\n"
         "---@field x number\n"
         "---@class B\n"
         "---@field 1bad string\n"
         "---@field y B?\n"
         "---@field y string\n",
         "Handler @luals type 1 [ Callback@@luals Listener@@luals ]\n"
         "Color @luals enum 3 [ ]\n"
         "A @luals class 5 [ ]\n"
         "B @luals class 8 [ ]\n"
         "  y property 10 -> B@@luals\n"
         "(locals) m type 0 [ ]\n"
         "(module) m type 0 [ ]\n"},
        {"fields set inside methods and a metatable super",
         "Base = {}\n"
         "local Account = {}\n"
         "setmetatable(Account, { __index = Base })\n"
         "function Account:deposit(v)\n"
         "  self.balance = self.balance + v\n"
         "  self.owner = Owner.new()\n"
         "end\n",
         "Base @global class 1 [ ]\n"
         "Account m class 2 [ Base@@global ]\n"
         "  deposit method 4 ->\n"
         "  balance property 5 ->\n"
         "  owner property 6 ->\n"
         "(locals) m type 0 [ ]\n"
         "  Account class 2 -> Account@m\n"
         "(module) m type 0 [ ]\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh project for each case keeps globals and annotation classes of one source from
        // being seen by the next, and lets all of them use the path m.lua, from which the module
        // name "m" comes.
        const testing::ScriptProject project("lua", {{"m.lua", c.source}});
        // summary() returns a std::string, so this compares text and not the addresses of two
        // character arrays.
        EXPECT_EQ(summary(project.facts("m.lua")), c.facts);
    }
}

// A grammar update that renames a node type or field the resolver reads must
// fail here rather than silently resolve nothing.
TEST_F(LuaReferencesTest, TheGrammarHasEveryNodeTypeAndFieldTheResolverReads) {
    // The first list holds node types, the second field names. The words field, arguments and
    // parameters are in both because the grammar uses them in both roles. Tree-sitter looks names
    // up as strings at run time, so an outdated one gives an empty result instead of a compile
    // error.
    testing::expectGrammarNames("lua",
                                {"chunk",
                                 "block",
                                 "comment",
                                 "comment_content",
                                 "variable_declaration",
                                 "assignment_statement",
                                 "variable_list",
                                 "expression_list",
                                 "attribute",
                                 "identifier",
                                 "dot_index_expression",
                                 "method_index_expression",
                                 "function_declaration",
                                 "function_definition",
                                 "function_call",
                                 "arguments",
                                 "parameters",
                                 "table_constructor",
                                 "field",
                                 "string",
                                 "string_content",
                                 "parenthesized_expression",
                                 "binary_expression",
                                 "return_statement",
                                 "do_statement",
                                 "while_statement",
                                 "repeat_statement",
                                 "for_statement",
                                 "for_numeric_clause",
                                 "for_generic_clause",
                                 "if_statement"},
                                {"name", "value", "body", "table", "field", "method", "arguments", "parameters",
                                 "clause", "consequence", "alternative", "left", "right", "operator"});
}

TEST_F(LuaReferencesTest, ResolvingAgainReusesTheTreesModel) {
    const testing::ScriptProject project("lua", {{"game/circle.lua", kCircle}, {"util.lua", kUtil}});
    // This first question is what fills the memo, so the test stops here if it fails.
    ASSERT_EQ(project.definitions("game/circle.lua", "util.|square(self"), "util.lua:2");
    // Has to be a reference: the checks below look at the tree's memo again after further calls,
    // and a copy would go on showing the first model.
    auto& memo = project.tree("game/circle.lua").memo();
    ASSERT_TRUE(memo.contains("lua.model"));
    // The cast must name the exact stored type, shared_ptr included, or it throws. Holding this
    // pointer also keeps the first model alive, so a rebuilt model cannot take over its address
    // and pass for the same one in the comparisons below.
    const auto model = std::any_cast<std::shared_ptr<LuaModel>>(memo.at("lua.model"));
    // Only one site has been asked for so far, hence one entry.
    EXPECT_EQ(model->resolved.size(), 1u);
    EXPECT_EQ(project.definitions("game/circle.lua", "require \"|util\""), "util.lua:1");
    // A different site of the same file under the same path must leave the same object in place,
    // not merely an equal one.
    EXPECT_EQ(std::any_cast<std::shared_ptr<LuaModel>>(memo.at("lua.model")), model);
    // Asked for under another path, the tree's model is built again.
    (void)project.pack().references->facts(project.tree("game/circle.lua"), "other.lua");
    // The facts of a file carry a module name that comes from its path, so a model built for one
    // path cannot answer for another, even over the same tree.
    EXPECT_NE(std::any_cast<std::shared_ptr<LuaModel>>(memo.at("lua.model")), model);
}

// A file of the largest parsed size made of one deep construct costs heap,
// never the stack.
TEST_F(LuaReferencesTest, DeeplyNestedFilesNeitherOverflowNorFail) {
    // A walk that called itself once for each level would need this many stack frames at the same
    // time.
    const int depth = 100'000;
    // Lines stay short: a file of mostly long lines is not parsed at all.
    const std::string padding = repeated("--\n", 150'000);
    const struct {
        const char* name;
        std::string source;
        std::string site;
        const char* definitions;
    } cases[] = {
        {"nested function types in an annotation",
         "---@type " + repeated("fun():", 60'000) + "Foo\nlocal v = 1\nprint(v)\n" + padding, "print(|v)",
         "deep.lua:2"},
        {"nested groups in an annotation",
         "---@type " + repeated("(", 150'000) + "Foo" + repeated(")", 150'000) + "\nlocal v = 1\nprint(v)\n" + padding,
         "print(|v)", "deep.lua:2"},
        {"nested generics in an annotation",
         "---@param x " + repeated("table<", 60'000) + "Foo" + repeated(">", 60'000) +
             "\nlocal function f(x) return x.go end\n" + padding,
         "x.|go", ""},
        {"nested parentheses",
         "local t = {}\nlocal v = " + repeated("(\n", depth) + "t" + repeated(")\n", depth) + "print(v.x)\n", "v.|x",
         ""},
        {"nested blocks",
         "local M = {}\n" + repeated("do\n", depth) + "M.x = 1\n" + repeated("end\n", depth) + "print(M.x)\n", "M.|x",
         "deep.lua:100002"},
        {"nested tables",
         "local M = { a =\n" + repeated("{ a =\n", depth) + "function() end\n" + repeated("}\n", depth) +
             "}\nprint(M.a.a.a)\n",
         "M.a.|a.a", "deep.lua:2"},
        {"a long field chain", "local M = {}\nM" + repeated("\n.a", depth) + " = 1\nprint(M.a)\n", "M.|a)", ""},
    };
    for (const auto& c : cases) {
        // The trace helps with a wrong answer or an exception, but a stack overflow ends the whole
        // test program before it is printed.
        SCOPED_TRACE(c.name);
        const testing::ScriptProject project("lua", {{"deep.lua", c.source}});
        (void)project.facts("deep.lua");
        // The facts were requested just before, so both the pass over the whole file and the
        // resolving of one site have to cope with the depth.
        EXPECT_EQ(project.definitions("deep.lua", c.site), c.definitions);
    }
}

}  // namespace
}  // namespace tolvan
