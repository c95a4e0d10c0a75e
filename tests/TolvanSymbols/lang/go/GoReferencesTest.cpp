#include "TolvanSymbols/lang/go/GoReferences.h"

#include <cstring>
#include <fstream>

#include <gtest/gtest.h>

#include <tree_sitter/api.h>

#include "TolvanSymbols/packs/LanguagePacks.h"
#include "TolvanSymbols/syntax/CompiledPack.h"
#include "tests/TolvanSymbols/BuiltGrammars.h"
#include "tests/TolvanSymbols/lang/LangTestSupport.h"
#include "tests/TolvanSymbols/lang/SourceProject.h"
#include "tests/support/TempDir.h"

namespace tolvan {
namespace {

using testing::repeated;
using testing::SiteCase;
using Rows = std::vector<Definition>;

// A module with two packages, a method set split over two files, an
// external test package and a command that imports both under an alias.
const testing::SourceProject::Files kGoModule = {
    {"server/config.go", R"(package server

type Config struct {
	Port int
	Host string
}

type Handler interface {
	Serve() error
}
)"},
    {"server/server.go", R"(package server

import (
	"fmt"
	"corp/app/store"
)

type Server struct {
	cfg Config
	db  *store.DB
	Base
}

type Base struct {
	Name string
}

func (s *Server) Run() error {
	fmt.Println(s.cfg.Port)
	rows := s.db.Query("x")
	rows.Close()
	s.Name = "x"
	return nil
}

var Default = &Server{}

func NewServer(c Config) *Server {
	srv := &Server{cfg: c}
	return srv
}

func (s *Server) Handle(items []Base, h Handler, fmt Config) {
	for _, item := range items {
		item.Name = ""
	}
	if err := h.Serve(); err != nil {
		err.Error()
	}
	d := Default
	d.Run()
	n := new(Base)
	n.Name = ""
	fmt.Port = 1
	var later Config
	_ = later
}
)"},
    {"store/db.go", R"(package store

type DB struct {
	path string
}

type Rows struct{}

func (d *DB) Query(q string) *Rows {
	return &Rows{}
}

func Open(path string) (*DB, error) {
	return &DB{path: path}, nil
}
)"},
    {"store/rows.go", R"(package store

func (r *Rows) Close() {}
)"},
    {"store/db_test.go", R"(package store_test

import (
	"testing"
	"corp/app/store"
)

func helper() *store.DB { return nil }

func TestOpen(t *testing.T) {
	db, err := store.Open("x")
	db.Query("q")
	helper()
	t.Fatal(err)
}
)"},
    {"cmd/tool/main.go", R"(package main

import (
	srv "corp/app/server"
	"corp/app/store"
	"github.com/other/y/v2"
)

func main() {
	s := srv.NewServer(srv.Config{Port: 1})
	s.Run()
	var c srv.Config
	c.Host = ""
	y.Do()
	x := store.DB{}
	_ = x
	items := []srv.Config{{Port: 2}}
	_ = items
	z := store.DB(x)
	z.Query("")
}
)"},
};

class GoReferencesTest : public ::testing::Test {
protected:
    GoReferencesTest() { std::ofstream(root / "go.mod") << "module corp/app\n\ngo 1.22\n"; }

    testing::RegisteredGrammars grammars{"go"};
    testing::TempDir root;
};

TEST_F(GoReferencesTest, ReferenceSitesLeadToTheirDefinitions) {
    const testing::SourceProject project(kGoModule, root.path().string());
    const std::vector<SiteCase> cases = {
        // selectors through the receiver, a field's type and an embedded struct
        {"server/server.go", "s.cfg.|Port)", Rows{{"server/config.go", 4, "Port"}}},
        {"server/server.go", "s.|cfg.Port)", Rows{{"server/server.go", 9, "cfg"}}},
        {"server/server.go", "s.db.|Query(", Rows{{"store/db.go", 9, "Query"}}},
        {"server/server.go", "s.|Name = ", Rows{{"server/server.go", 15, "Name"}}},
        // a method declared in another file of the package
        {"server/server.go", "rows.|Close()", Rows{{"store/rows.go", 3, "Close"}}},
        // parameters, if initializers, package variables and new(T)
        {"server/server.go", "h.|Serve()", Rows{{"server/config.go", 9, "Serve"}}},
        {"server/server.go", "d.|Run()", Rows{{"server/server.go", 18, "Run"}}},
        {"server/server.go", "n.|Name = ", Rows{{"server/server.go", 15, "Name"}}},
        // a parameter that shadows an import is typed as the parameter
        {"server/server.go", "fmt.|Port = 1", Rows{{"server/config.go", 4, "Port"}}},
        // type names, qualified and local, and package-level names
        {"server/server.go", "db  *store.|DB", Rows{{"store/db.go", 3, "DB"}}},
        {"server/server.go", "cfg |Config", Rows{{"server/config.go", 3, "Config"}}},
        {"server/server.go", "|Base\n}", Rows{{"server/server.go", 14, "Base"}}},
        {"server/server.go", "var Default = &|Server{}", Rows{{"server/server.go", 8, "Server"}}},
        {"server/server.go", "d := |Default", Rows{{"server/server.go", 26, "Default"}}},
        {"server/server.go", "&Server{|cfg: c}", Rows{{"server/server.go", 9, "cfg"}}},
        // an aliased import, a call's result, keyed literal keys
        {"cmd/tool/main.go", "srv.|NewServer(", Rows{{"server/server.go", 28, "NewServer"}}},
        {"cmd/tool/main.go", "s.|Run()", Rows{{"server/server.go", 18, "Run"}}},
        {"cmd/tool/main.go", "srv.Config{|Port: 1}", Rows{{"server/config.go", 4, "Port"}}},
        {"cmd/tool/main.go", "c.|Host", Rows{{"server/config.go", 5, "Host"}}},
        {"cmd/tool/main.go", "store.|DB{}", Rows{{"store/db.go", 3, "DB"}}},
        // a conversion to a type of an imported package
        {"cmd/tool/main.go", "z.|Query(", Rows{{"store/db.go", 9, "Query"}}},
        // the external test package: its own names and the package it tests
        {"store/db_test.go", "db.|Query(", Rows{{"store/db.go", 9, "Query"}}},
        {"store/db_test.go", "\t|helper()", Rows{{"store/db_test.go", 8, "helper"}}},
        {"store/db_test.go", "store.|Open(", Rows{{"store/db.go", 13, "Open"}}},
        // a receiver, a parameter, locals declared in a for, an if and a block
        {"server/server.go", "fmt.Println(|s.cfg", Rows{{"server/server.go", 18, "s"}}},
        {"server/server.go", "&Server{cfg: |c}", Rows{{"server/server.go", 28, "c"}}},
        {"server/server.go", "|item.Name", Rows{{"server/server.go", 34, "item"}}},
        {"server/server.go", "|err.Error()", Rows{{"server/server.go", 37, "err"}}},
        {"server/server.go", "return |srv", Rows{{"server/server.go", 29, "srv"}}},
        // a package name, aliased or not, leads to its import, whether the
        // package is in the module or not; an import path to the package
        // clause of the package's first file
        {"cmd/tool/main.go", "|srv.NewServer", Rows{{"cmd/tool/main.go", 4, "srv"}}},
        {"server/server.go", "db  *|store.DB", Rows{{"server/server.go", 5, "store"}}},
        {"server/server.go", "|fmt.Println", Rows{{"server/server.go", 4, "fmt"}}},
        {"server/server.go", "\"corp/app/|store\"", Rows{{"store/db.go", 1, "package store"}}},
        {"cmd/tool/main.go", "\"github.com/other/y/|v2\"", std::nullopt},
        // outside the module, and declarations
        {"server/server.go", "fmt.|Println", std::nullopt},
        {"cmd/tool/main.go", "y.|Do()", std::nullopt},
        // a range value has the element type its slice is written with
        {"server/server.go", "item.|Name", Rows{{"server/server.go", 15, "Name"}}},
        {"server/server.go", "err.|Error()", std::nullopt},
        {"server/server.go", "func |NewServer", std::nullopt},
        {"server/server.go", "type |Server struct", std::nullopt},
        {"server/server.go", "func (s *Server) Handle(items []Base, h Handler, fmt |Config)",
         Rows{{"server/config.go", 3, "Config"}}},
        {"server/config.go", "Port |int", std::nullopt},
        {"server/server.go", "\t|cfg Config", std::nullopt},
        // a key of a nested literal whose type is left out: the element type's field
        {"cmd/tool/main.go", "{{|Port: 2}}", Rows{{"server/config.go", 4, "Port"}}},
    };
    testing::expectSites(project, cases);
}

TEST_F(GoReferencesTest, TypeParametersAndShadowingAnswerNothing) {
    const testing::SourceProject project({{"g/g.go", R"(package g

type Map[K comparable, V any] struct{ items map[K]V }

func (m *Map[K, V]) Get(k K) V { var v V; return v }

func First[T any](xs []T) T { return xs[0] }

type Node struct{ Next *Node }

func walk(n Node) {
	x := x + 1
	if n.Next != nil {
		var inner Node
		_ = inner
	}
	inner.Next = nil
	m := Node{}
	m.Next.Next = nil
	p := &Node{}
	q := *p
	q.Next = nil
	y := Node(n)
	y.Next = nil
}

var x int

func sw(x any, rest ...Node) {
	switch v := x.(type) {
	case Node:
		v.Next = nil
	}
	rest.Next = nil
}
)"}},
                                         root.path().string());
    const std::vector<SiteCase> cases = {
        {"g/g.go", "Get(k |K)", std::nullopt},
        {"g/g.go", "items map[|K]V", std::nullopt},
        {"g/g.go", "(xs []T) |T {", std::nullopt},
        // the right-hand x of x := x + 1 is the package variable
        {"g/g.go", "x := |x + 1", Rows{{"g/g.go", 27, "x"}}},
        // a declaration in a block that closed before the use is not seen
        {"g/g.go", "inner.|Next = nil", std::nullopt},
        {"g/g.go", "m.Next.|Next", Rows{{"g/g.go", 9, "Next"}}},
        {"g/g.go", "q.|Next", Rows{{"g/g.go", 9, "Next"}}},
        {"g/g.go", "y.|Next", Rows{{"g/g.go", 9, "Next"}}},
        // a type switch variable and a variadic parameter are locals of no type
        {"g/g.go", "v.|Next = nil", std::nullopt},
        {"g/g.go", "rest.|Next", std::nullopt},
    };
    testing::expectSites(project, cases);
}

// Every name of a declaration that names several, at package level and in
// a function, leads to where it is written.
TEST_F(GoReferencesTest, EachNameOfAMultiNameDeclarationLeadsToItself) {
    const testing::SourceProject project({{"k/k.go", R"(package k

const first, second = 1, 2

const (
	Low = iota
	Mid
	High, Top
)

var left, right int

type Pair struct{ X, Y int }
)"},
                                          {"k/use.go", R"(package k

func use() int {
	const u, v = 1, 2
	var p, q Pair
	_ = p
	return second + Top + right + v + q.Y + Mid
}
)"}},
                                         root.path().string());
    const std::vector<SiteCase> cases = {
        {"k/use.go", "return |second", Rows{{"k/k.go", 3, "second"}}},
        {"k/use.go", "+ |Top", Rows{{"k/k.go", 8, "Top"}}},
        {"k/use.go", "+ |Mid", Rows{{"k/k.go", 7, "Mid"}}},
        {"k/use.go", "+ |right", Rows{{"k/k.go", 11, "right"}}},
        {"k/use.go", "+ |v +", Rows{{"k/use.go", 4, "v"}}},
        {"k/use.go", "+ |q.Y", Rows{{"k/use.go", 5, "q"}}},
        {"k/use.go", "q.|Y", Rows{{"k/k.go", 13, "Y"}}},
    };
    testing::expectSites(project, cases);
}

// A grammar update that renames a node type or field the resolver reads must
// fail here rather than silently resolve nothing.
// A short variable declaration only assigns a name its scope (or its
// function's signature) already declares: that name, where it is written
// and where it is read after, leads to the first declaration; in an inner
// scope the same statement declares a new one.
TEST_F(GoReferencesTest, AShortDeclarationOfAnExistingNameAssignsIt) {
    const testing::SourceProject project({{"g/g.go", R"(package g

func open() (int, error) { return 0, nil }

func run() error {
	a, err := open()
	b, err := open()
	_ = err
	if a > 0 {
		c, err := open()
		_, _ = c, err
	}
	return err
}

func named() (n int, err error) {
	out, err := open()
	_ = out
	return n, err
}
)"}},
                                         root.path().string());
    const std::vector<SiteCase> cases = {
        {"g/g.go", "b, e|rr := open()", Rows{{"g/g.go", 6, "err"}}},
        {"g/g.go", "_ = e|rr\n\tif", Rows{{"g/g.go", 6, "err"}}},
        {"g/g.go", "return e|rr\n}\n\nfunc named", Rows{{"g/g.go", 6, "err"}}},
        {"g/g.go", "a, e|rr := open()", std::nullopt},  // declared here
        {"g/g.go", "c, e|rr := open()", std::nullopt},  // a new err of the if's scope
        {"g/g.go", "_, _ = c, e|rr", Rows{{"g/g.go", 10, "err"}}},
        {"g/g.go", "out, e|rr := open()", Rows{{"g/g.go", 16, "err"}}},
        {"g/g.go", "return n, e|rr", Rows{{"g/g.go", 16, "err"}}},
    };
    testing::expectSites(project, cases);
}

TEST_F(GoReferencesTest, FieldsOfUnnamedStructsInTablesLeadToWhereTheyAreWritten) {
    const testing::SourceProject project({{"t/t_test.go", R"(package t

type Point struct{ X int }

func TestSum(t *testing.T) {
	tests := []struct {
		name string
		args struct{ a, b int }
		want Point
	}{
		{name: "one", want: Point{X: 1}},
	}
	for _, tt := range tests {
		_ = tt.name
		_ = tt.args.b
		_ = tt.want.X
	}
	for i := range tests {
		_ = tests[i].want
	}
	byName := map[string]struct{ ok bool }{"a": {ok: true}}
	_ = byName
	var cases []struct{ in string }
	for _, c := range cases {
		_ = c.in
	}
}
)"}},
                                         root.path().string());
    const std::vector<SiteCase> cases = {
        {"t/t_test.go", "tt.|name", Rows{{"t/t_test.go", 7, "name"}}},
        {"t/t_test.go", "tt.args.|b", Rows{{"t/t_test.go", 8, "b"}}},
        {"t/t_test.go", "tt.|args.b", Rows{{"t/t_test.go", 8, "args"}}},
        {"t/t_test.go", "tt.want.|X", Rows{{"t/t_test.go", 3, "X"}}},
        {"t/t_test.go", "tests[i].|want", Rows{{"t/t_test.go", 9, "want"}}},
        {"t/t_test.go", "c.|in", Rows{{"t/t_test.go", 23, "in"}}},
        // keys of the table's elements, whose type is left out
        {"t/t_test.go", "{|name: \"one\"", Rows{{"t/t_test.go", 7, "name"}}},
        {"t/t_test.go", "|want: Point", Rows{{"t/t_test.go", 9, "want"}}},
        {"t/t_test.go", "{|ok: true}", Rows{{"t/t_test.go", 21, "ok"}}},
        // the index variable is not an element
        {"t/t_test.go", "tests[|i]", Rows{{"t/t_test.go", 18, "i"}}},
    };
    testing::expectSites(project, cases);
}

// Types a function declares for itself, fields embedded in an unnamed
// struct, and tables whose element type has a name: each leads where the
// field or type is written.
TEST_F(GoReferencesTest, LocalTypesEmbeddedFieldsAndNamedTableElementsLeadToTheirFields) {
    const testing::SourceProject project({{"t/t_test.go", R"(package t

type routeTest struct {
	title string
	path  string
}

func BenchmarkRuns(b *testing.B) {
	type run struct {
		stack  int
		format string
	}
	runs := []run{{10, "%s"}, {stack: 20}}
	for _, r := range runs {
		_ = r.stack
	}
}

func TestRoutes(t *testing.T) {
	tests := []routeTest{
		{title: "root", path: "/"},
	}
	for _, test := range tests {
		_ = test.title
	}
	table := []struct {
		error
		want string
	}{}
	for _, tt := range table {
		_ = tt.error
	}
}
)"}},
                                         root.path().string());
    const std::vector<SiteCase> cases = {
        {"t/t_test.go", "[]r|un{", Rows{{"t/t_test.go", 9, "run"}}},
        {"t/t_test.go", "r.|stack", Rows{{"t/t_test.go", 10, "stack"}}},
        {"t/t_test.go", "{|stack: 20}", Rows{{"t/t_test.go", 10, "stack"}}},
        {"t/t_test.go", "{|title: \"root\"", Rows{{"t/t_test.go", 4, "title"}}},
        {"t/t_test.go", "test.|title", Rows{{"t/t_test.go", 4, "title"}}},
        {"t/t_test.go", "tt.|error", Rows{{"t/t_test.go", 27, "error"}}},
    };
    testing::expectSites(project, cases);
}

// A function's own types where a value stands (a conversion), and ranges
// over a slice of a slice: each leads where the function or the element
// type declares it, never to a same-named type of another package.
TEST_F(GoReferencesTest, LocalConversionsAndRangesOverSlicesLeadToTheirDeclarations) {
    const testing::SourceProject project({{"other/other.go", R"(package other

type MyString string

type record struct {
	Value string
}
)"},
                                          {"t/t.go", R"(package t

type MyInt int

type record struct {
	Key   string
	Value *node
}

type node struct {
	Count int
}

func sorted() []interface{} {
	type (
		MyString string
		MyInt    int
	)
	return []interface{}{MyString("abc"), MyInt(1)}
}

func outer() interface{} {
	return MyInt(2)
}

func format(recs []record, fixed [4]record, n int) {
	for _, r := range recs[:n] {
		_ = r.Value
	}
	for _, r := range recs[n:] {
		_ = r.Key
	}
	for _, r := range fixed[1:3:4] {
		_ = r.Value.Count
	}
	_ = recs[1:][0].Key
}
)"}},
                                         root.path().string());
    const std::vector<SiteCase> cases = {
        {"t/t.go", "{|MyString(\"abc\")", Rows{{"t/t.go", 16, "MyString"}}},
        {"t/t.go", "|MyInt(1)", Rows{{"t/t.go", 17, "MyInt"}}},
        {"t/t.go", "return |MyInt(2)", Rows{{"t/t.go", 3, "MyInt"}}},
        {"t/t.go", "r.|Value\n", Rows{{"t/t.go", 7, "Value"}}},
        {"t/t.go", "r.|Key", Rows{{"t/t.go", 6, "Key"}}},
        {"t/t.go", "r.Value.|Count", Rows{{"t/t.go", 11, "Count"}}},
        {"t/t.go", "[0].|Key", Rows{{"t/t.go", 6, "Key"}}},
    };
    testing::expectSites(project, cases);
}

TEST_F(GoReferencesTest, TheGrammarHasEveryNodeTypeAndFieldTheResolverReads) {
    testing::expectGrammarNames(
        "go",
        {"source_file",
         "package_clause",
         "import_declaration",
         "import_spec_list",
         "import_spec",
         "type_declaration",
         "type_spec",
         "type_alias",
         "method_declaration",
         "function_declaration",
         "var_declaration",
         "const_declaration",
         "var_spec",
         "const_spec",
         "var_spec_list",
         "struct_type",
         "interface_type",
         "field_declaration_list",
         "field_declaration",
         "field_identifier",
         "method_elem",
         "type_elem",
         "type_identifier",
         "pointer_type",
         "parenthesized_type",
         "generic_type",
         "qualified_type",
         "parameter_list",
         "parameter_declaration",
         "variadic_parameter_declaration",
         "type_parameter_declaration",
         "composite_literal",
         "unary_expression",
         "call_expression",
         "identifier",
         "func_literal",
         "block",
         "expression_case",
         "type_case",
         "default_case",
         "communication_case",
         "if_statement",
         "for_statement",
         "expression_switch_statement",
         "type_switch_statement",
         "select_statement",
         "short_var_declaration",
         "for_clause",
         "range_clause",
         "receive_statement",
         "labeled_statement",
         "selector_expression",
         "type_assertion_expression",
         "type_conversion_expression",
         "parenthesized_expression",
         "index_expression",
         "slice_expression",
         "literal_element",
         "keyed_element",
         "literal_value",
         "expression_list",
         "package_identifier",
         "interpreted_string_literal",
         "raw_string_literal"},
        {"name", "path", "type", "value", "result", "receiver", "parameters", "type_parameters", "package", "operator",
         "operand", "function", "arguments", "field", "left", "right", "initializer", "alias", "key"});
}

// A file of the largest parsed size made of one deep construct costs heap,
// never the stack.
TEST_F(GoReferencesTest, DeeplyNestedFilesNeitherOverflowNorFail) {
    const int depth = 100'000;
    const struct {
        const char* name;
        std::string source;
        std::string site;
    } cases[] = {
        // Lines stay short enough that the file is parsed at all; Go ends a
        // statement at a line break after a name or a closing bracket, so
        // the breaks go after openers, stars and dots.
        {"a pointer type of pointer types", "package d\nvar v " + repeated("*\n", depth) + "T\nfunc f() { v.|X }\n",
         "v.|X"},
        {"parenthesized types",
         "package d\nvar v " + repeated("(\n", depth) + "T" + repeated(")", depth) + "\nfunc f() { v.X }\n", "v.|X"},
        {"nested parentheses",
         "package d\nfunc f() {\nv := " + repeated("(\n", depth) + "T{}" + repeated(")", depth) + "\nv.X\n}\n", "v.|X"},
        {"nested blocks", "package d\nfunc f() {\n" + repeated("{\n", depth) + "v.X\n" + repeated("}", depth) + "\n}\n",
         "v.|X"},
        {"a long selector chain", "package d\nfunc f() {\na." + repeated("b.\n", depth) + "X\n}\n", ".\n|X\n}"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string source = c.source;
        if (const std::size_t bar = source.find('|'); bar != std::string::npos) source.erase(bar, 1);
        const testing::SourceProject project({{"d/d.go", source}});
        (void)project.facts("d/d.go");
        EXPECT_NO_THROW((void)project.definitionsAt("d/d.go", c.site));
    }
}

// A selector naming an embedded field is that field, where the struct
// embeds it, as for a named field; what is read through it is the embedded
// type's.
TEST_F(GoReferencesTest, ASelectorOfAnEmbeddedFieldIsTheField) {
    const testing::SourceProject project(
        testing::SourceProject::Files{
            {"geo/geo.go", R"(package geo

type Point struct{ X, Y int }

type Circle struct {
	Point
	*Style
	R int
}

type Style struct{ Color string }
)"},
            {"main.go", R"(package main

import (
	"sync"

	"corp/app/geo"
)

type Local struct {
	geo.Circle
	sync.Mutex
}

func main() {
	var c geo.Circle
	_ = c.Point
	_ = c.Point.X
	_ = c.Style
	_ = c.X
	var l Local
	_ = l.Circle
	_ = l.Circle.R
	_ = l.Mutex
	l.Mutex.Lock()
}
)"},
        },
        root.path().string());
    const std::vector<SiteCase> cases = {
        {"main.go", "_ = c.Poi|nt\n", Rows{{"geo/geo.go", 6, "Point"}}},
        {"main.go", "c.Point.|X", Rows{{"geo/geo.go", 3, "X"}}},
        {"main.go", "_ = c.Sty|le\n", Rows{{"geo/geo.go", 7, "Style"}}},
        {"main.go", "_ = c.|X\n", Rows{{"geo/geo.go", 3, "X"}}},
        {"main.go", "_ = l.Cir|cle\n", Rows{{"main.go", 10, "Circle"}}},
        {"main.go", "l.Circle.|R", Rows{{"geo/geo.go", 8, "R"}}},
        // embedded from a package outside the project
        {"main.go", "_ = l.Mu|tex\n", Rows{{"main.go", 11, "Mutex"}}},
        {"main.go", "l.Mu|tex.Lock()", Rows{{"main.go", 11, "Mutex"}}},
    };
    testing::expectSites(project, cases);
}

// An element of a slice, array, map or channel whose type another file
// declares has the element's type: indexed, received, ranged over, sliced
// first, through a field, a function's result, a parameter or a local; a
// method of the same name on a type of the asking file is the decoy.
TEST_F(GoReferencesTest, ElementsOfContainersHaveTheElementsType) {
    const testing::SourceProject project(
        testing::SourceProject::Files{
            {"geo/geo.go", "package geo\n\ntype Point struct{ X, Y int }\n\nfunc (p Point) Size() int { return 1 }\n"},
            {"tree/node.go", R"(package tree

import "corp/app/geo"

type Node struct {
	Kids  [2]*Node
	List  []Node
	ByKey map[string]*Node
	Ch    chan *Node
	Pts   []geo.Point
	Grid  [][]*Node
}

func (n *Node) Size() int { return 1 }

func All() []*Node { return nil }
)"},
            {"main.go", R"(package main

import "corp/app/tree"

type Other struct{}

func (o Other) Size() int { return 2 }

func use(n *tree.Node, given []*tree.Node, count int) {
	n.Kids[0].Size()
	n.List[1].Size()
	n.ByKey["a"].Size()
	(<-n.Ch).Size()
	n.Pts[0].Size()
	n.Grid[0][1].Size()
	n.List[1:][0].Size()
	tree.All()[0].Size()
	given[0].Size()
	kids := n.List
	kids[0].Size()
	for _, k := range n.ByKey {
		k.Size()
	}
	n.Grid[0].Size()
}
)"},
        },
        root.path().string());
    const Rows nodeSize{{"tree/node.go", 14, "Size"}};
    const std::vector<SiteCase> cases = {
        {"main.go", "n.Kids[0].Si|ze()", nodeSize},
        {"main.go", "n.List[1].Si|ze()", nodeSize},
        {"main.go", "n.ByKey[\"a\"].Si|ze()", nodeSize},
        {"main.go", "(<-n.Ch).Si|ze()", nodeSize},
        {"main.go", "n.Pts[0].Si|ze()", Rows{{"geo/geo.go", 5, "Size"}}},
        {"main.go", "n.Grid[0][1].Si|ze()", nodeSize},
        {"main.go", "n.List[1:][0].Si|ze()", nodeSize},
        {"main.go", "tree.All()[0].Si|ze()", nodeSize},
        {"main.go", "given[0].Si|ze()", nodeSize},
        {"main.go", "kids[0].Si|ze()", nodeSize},
        {"main.go", "k.Si|ze()", nodeSize},
        // A slice of slices has no methods: one index is not enough, and
        // no search by name guesses one.
        {"main.go", "n.Grid[0].Si|ze()", Rows{}},
    };
    testing::expectSites(project, cases);
}

// A container make builds has its elements, ranged over, indexed or
// received, in a function and at package level; a builder chain as long as
// a router's (each step a call of a selector) is typed to its end. Router's
// Methods and another type's Size are the decoys.
TEST_F(GoReferencesTest, MadeContainersAndLongBuilderChainsAreTyped) {
    const testing::SourceProject project(
        testing::SourceProject::Files{
            {"tree/node.go", R"(package tree

type Node struct{ Name string }

func (n *Node) Size() int { return 1 }

var Cache = make(map[string]*Node)
)"},
            {"mux/mux.go", R"(package mux

type Router struct{}

func NewRouter() *Router { return &Router{} }

func (r *Router) HandleFunc(path string, f func(int,
	string)) *Route {
	return nil
}

func (r *Router) Methods(methods ...string) *Route { return nil }

func (r *Router) PathPrefix(tpl string) *Route { return nil }
)"},
            {"mux/route.go", R"(package mux

type Route struct{}

func (r *Route) Methods(methods ...string) *Route { return r }

func (r *Route) Subrouter() *Router { return nil }
)"},
            {"main.go", R"(package main

import (
	"corp/app/mux"
	"corp/app/tree"
)

type Other struct{}

func (o Other) Size() int { return 2 }

func use() {
	ch := make(chan *tree.Node, 3)
	for n := range ch {
		n.Size()
	}
	(<-ch).Size()
	byName := make(map[string]*tree.Node)
	byName["a"].Size()
	list := make([]tree.Node, 0, 4)
	list[0].Size()
	for i := range list {
		i.Size()
	}
	tree.Cache["b"].Size()
	router := mux.NewRouter()
	sub := router.PathPrefix("/sub/").Subrouter()
	sub.HandleFunc("/", func(a int, b string) {
		_ = a
	}).Methods("GET")
}
)"},
        },
        root.path().string());
    const Rows nodeSize{{"tree/node.go", 5, "Size"}};
    const std::vector<SiteCase> cases = {
        {"main.go", "n.Si|ze()", nodeSize},
        {"main.go", "(<-ch).Si|ze()", nodeSize},
        {"main.go", "byName[\"a\"].Si|ze()", nodeSize},
        {"main.go", "list[0].Si|ze()", nodeSize},
        // over a slice the only variable is the index
        {"main.go", "i.Si|ze()", std::nullopt},
        {"main.go", "tree.Cache[\"b\"].Si|ze()", nodeSize},
        {"main.go", "}).Meth|ods(\"GET\")", Rows{{"mux/route.go", 5, "Methods"}}},
    };
    testing::expectSites(project, cases);
}

// A package variable that is a table of unnamed structs has the fields
// written in its literal's type: two tables of one file with a field of the
// same name each lead to their own.
TEST_F(GoReferencesTest, PackageTablesOfUnnamedStructsLeadToTheirOwnFields) {
    const testing::SourceProject project(
        testing::SourceProject::Files{
            {"t/t_test.go", R"(package t

var closeTests = []struct {
	err   error
	codes []int
}{}

var unexpectedTests = []struct {
	err   error
	codes []int
}{}

var byName = map[string]struct{ codes []int }{}

func TestClose(t *testing.T) {
	for _, tt := range closeTests {
		_ = tt.codes
	}
	for _, tt := range unexpectedTests {
		_ = tt.codes
	}
	_ = byName["x"].codes
	_ = unexpectedTests[0].codes
}
)"},
        },
        root.path().string());
    const std::vector<SiteCase> cases = {
        {"t/t_test.go", "range closeTests {\n\t\t_ = tt.co|des", Rows{{"t/t_test.go", 5, "codes"}}},
        {"t/t_test.go", "range unexpectedTests {\n\t\t_ = tt.co|des", Rows{{"t/t_test.go", 10, "codes"}}},
        {"t/t_test.go", "byName[\"x\"].co|des", Rows{{"t/t_test.go", 13, "codes"}}},
        {"t/t_test.go", "unexpectedTests[0].co|des", Rows{{"t/t_test.go", 10, "codes"}}},
    };
    testing::expectSites(project, cases);
}

// A literal left open makes the function's body swallow the declarations
// after it up to the end of the file; they are still found, from the file
// and from another package, and the broken function keeps its name.
TEST_F(GoReferencesTest, DeclarationsAfterASwallowingErrorAreFound) {
    const testing::SourceProject project(
        testing::SourceProject::Files{
            {"shapes/shapes.go", R"(package shapes

func Before() int { return 1 }

func Broken() {
	y := 1
	x := map[string]int{"a": y
	_ = x
}

type After struct{ A int }

func Later() After { return After{A: Before()} }
)"},
            {"main.go", R"(package main

import "corp/app/shapes"

func main() {
	v := shapes.Later()
	_ = v.A
	shapes.Broken()
	_ = shapes.After{}
}
)"},
        },
        root.path().string());
    const std::vector<SiteCase> cases = {
        {"main.go", "shapes.La|ter()", Rows{{"shapes/shapes.go", 13, "Later"}}},
        {"main.go", "v.|A", Rows{{"shapes/shapes.go", 11, "A"}}},
        {"main.go", "shapes.Af|ter{}", Rows{{"shapes/shapes.go", 11, "After"}}},
        {"main.go", "shapes.Bro|ken()", Rows{{"shapes/shapes.go", 5, "Broken"}}},
        {"shapes/shapes.go", "Later() Af|ter {", Rows{{"shapes/shapes.go", 11, "After"}}},
        {"shapes/shapes.go", "A: Bef|ore()", Rows{{"shapes/shapes.go", 3, "Before"}}},
        // Inside the broken span the first reading answers.
        {"shapes/shapes.go", "\"a\": |y", Rows{{"shapes/shapes.go", 6, "y"}}},
    };
    testing::expectSites(project, cases);
}

}  // namespace
}  // namespace tolvan
