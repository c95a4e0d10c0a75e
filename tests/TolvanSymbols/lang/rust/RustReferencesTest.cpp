#include "TolvanSymbols/lang/rust/RustReferences.h"

#include <cstring>

#include <gtest/gtest.h>

#include <tree_sitter/api.h>

#include "TolvanSymbols/packs/LanguagePacks.h"
#include "TolvanSymbols/syntax/CompiledPack.h"
#include "tests/TolvanSymbols/BuiltGrammars.h"
#include "tests/TolvanSymbols/lang/LangTestSupport.h"
#include "tests/TolvanSymbols/lang/SourceProject.h"

namespace tolvan {
namespace {

using testing::repeated;
using testing::SiteCase;
using Rows = std::vector<Definition>;

// A crate with inline and file modules (mod.rs and a plain file), nested use
// trees with self, super and crate, impl blocks in other files, a Deref
// target and an enum; and a workspace crate reached by its directory name.
const testing::SourceProject::Files kRustCrate = {
    {"src/lib.rs", R"(pub mod net;
pub mod model;
mod util {
    pub struct Helper {
        pub depth: u32,
    }
    pub mod deep {
        pub struct Inner;
    }
}

use crate::net::{Pool, client::{self, Conn as Connection}};
use self::util::deep::Inner;
use std::collections::HashMap;

pub struct App {
    pub pool: Pool,
    pub conns: Vec<Connection>,
    pub helper: Option<Box<util::Helper>>,
    pub inner: Inner,
}

impl App {
    pub fn new() -> Self {
        App { pool: Pool::new(), conns: Vec::new(), helper: None, inner: Inner }
    }

    pub fn run(&self) {
        let conn = self.pool.get().unwrap();
        conn.send();
        conn.name();
        self.helper.depth;
        let c: Connection = client::connect();
        c.send();
        let app = App::new();
        app.pool.size;
        let map: HashMap<u32, u32> = HashMap::new();
        map.len();
        let copy = app.clone();
        copy.inner;
    }
}
)"},
    {"src/net/mod.rs", R"(pub mod client;

pub struct Pool {
    pub size: usize,
}

impl Pool {
    pub fn new() -> Pool {
        Pool { size: 0 }
    }

    pub fn get(&self) -> Option<client::Conn> {
        None
    }
}
)"},
    {"src/net/client.rs", R"(use super::Pool;

pub struct Conn {
    pub pool: Pool,
}

impl Conn {
    pub fn send(&self) {}
}

pub fn connect() -> Conn {
    Conn { pool: Pool::new() }
}
)"},
    {"src/model.rs", R"(use crate::net::client::Conn;
use std::ops::Deref;

pub enum Shape {
    Circle(f64),
    Square { side: f64 },
}

pub trait Named {
    fn name(&self) -> String;
}

impl Named for Conn {
    fn name(&self) -> String { String::new() }
}

pub struct Wrapper {
    conn: Conn,
}

impl Deref for Wrapper {
    type Target = Conn;
    fn deref(&self) -> &Conn { &self.conn }
}

pub fn area(s: &Shape, w: Wrapper) -> f64 {
    let c = Shape::Circle(1.0);
    w.send();
    let sq = Shape::Square { side: 2.0 };
    match s { Shape::Circle(r) => *r, _ => 0.0 }
}
)"},
    {"src/extra.rs", R"(use crate::net::Pool;

pub struct Server { pub pool: Pool }

impl Server {
    pub fn make() -> Self { Self::build() }
    fn build() -> Server { todo!() }
    fn go(&self) {
        let d = Pool::default();
        let copy = self.clone();
        self.pool.get::<u8>();
    }
}

pub trait Shown {}
impl<T> Shown for T { fn show(&self) -> Self { todo!() } }
fn generic<T: Clone>(x: T) {}
)"},
    {"crates/net-util/src/lib.rs", R"(pub struct Client;

impl Client {
    pub fn connect(&self) {}
}
)"},
    {"crates/app/src/main.rs", R"(use net_util::Client;

fn main() {
    let c = Client;
    run(&c);
}

fn run(c: &Client) {
    c.connect();
}
)"},
};

class RustReferencesTest : public ::testing::Test {
protected:
    testing::RegisteredGrammars grammars{"rust"};
};

TEST_F(RustReferencesTest, ReferenceSitesLeadToTheirDefinitions) {
    const testing::SourceProject project(kRustCrate);
    // A type's own impl block in its module shares its name and module, so
    // it is offered beside the declaration.
    const Rows kPoolRows = {{"src/net/mod.rs", 3, "Pool"}, {"src/net/mod.rs", 7, "Pool"}};
    const Rows kConnRows = {{"src/net/client.rs", 3, "Conn"}, {"src/net/client.rs", 7, "Conn"}};
    const Rows kAppRows = {{"src/lib.rs", 16, "App"}, {"src/lib.rs", 23, "App"}};
    const Rows kServerRows = {{"src/extra.rs", 3, "Server"}, {"src/extra.rs", 5, "Server"}};
    const std::vector<SiteCase> cases = {
        // fields and methods through self, locals, wrappers and pass-through calls
        {"src/lib.rs", "self.pool.|get()", Rows{{"src/net/mod.rs", 12, "get"}}},
        {"src/lib.rs", "conn.|send()", Rows{{"src/net/client.rs", 8, "send"}}},
        {"src/lib.rs", "self.helper.|depth", Rows{{"src/lib.rs", 5, "depth"}}},
        {"src/lib.rs", "c.|send()", Rows{{"src/net/client.rs", 8, "send"}}},
        {"src/lib.rs", "app.pool.|size", Rows{{"src/net/mod.rs", 4, "size"}}},
        {"src/lib.rs", "copy.|inner", Rows{{"src/lib.rs", 20, "inner"}}},
        // an impl block in another file joins the type it is written for
        {"src/lib.rs", "conn.|name()", Rows{{"src/model.rs", 14, "name"}}},
        // a method reached through a Deref target
        {"src/model.rs", "w.|send()", Rows{{"src/net/client.rs", 8, "send"}}},
        // struct literal fields and associated functions
        {"src/lib.rs", "App { |pool: Pool::new()", Rows{{"src/lib.rs", 17, "pool"}}},
        {"src/lib.rs", "pool: Pool::|new()", Rows{{"src/net/mod.rs", 8, "new"}}},
        {"src/model.rs", "Shape::|Circle(1.0)", Rows{{"src/model.rs", 5, "Circle"}}},
        {"src/model.rs", "Shape::|Circle(r)", Rows{{"src/model.rs", 5, "Circle"}}},
        {"src/model.rs", "|Shape::Circle(1.0)", Rows{{"src/model.rs", 4, "Shape"}}},
        // type names through use trees, inline modules, self, super and crate
        {"src/lib.rs", "pub pool: |Pool,", kPoolRows},
        {"src/lib.rs", "use crate::net::{|Pool,", kPoolRows},
        {"src/lib.rs", "client::{self, |Conn as Connection}", kConnRows},
        {"src/lib.rs", "use self::util::deep::|Inner;", Rows{{"src/lib.rs", 8, "Inner"}}},
        {"src/lib.rs", "pub inner: |Inner", Rows{{"src/lib.rs", 8, "Inner"}}},
        {"src/lib.rs", "Box<util::|Helper>>", Rows{{"src/lib.rs", 4, "Helper"}}},
        {"src/lib.rs", "Vec<|Connection>", kConnRows},
        {"src/lib.rs", "impl |App {", kAppRows},
        {"src/lib.rs", "-> |Self", kAppRows},
        {"src/net/client.rs", "use super::|Pool;", kPoolRows},
        {"src/net/client.rs", "pub pool: |Pool", kPoolRows},
        {"src/model.rs", "impl Named for |Conn", kConnRows},
        {"src/model.rs", "impl |Named for", Rows{{"src/model.rs", 9, "Named"}}},
        {"src/model.rs", "type Target = |Conn;", kConnRows},
        // a crate named in the source is found by its directory's name
        {"crates/app/src/main.rs", "use net_util::|Client;",
         Rows{{"crates/net-util/src/lib.rs", 1, "Client"}, {"crates/net-util/src/lib.rs", 3, "Client"}}},
        {"crates/app/src/main.rs", "c.|connect()", Rows{{"crates/net-util/src/lib.rs", 4, "connect"}}},
        // a struct-like variant names its enum, which holds no such field
        {"src/model.rs", "Shape::Square { |side: 2.0 }", Rows{}},
        // Self, undeclared default and clone, and explicit type arguments
        {"src/extra.rs", "Self::|build()", Rows{{"src/extra.rs", 7, "build"}}},
        {"src/extra.rs", "{ |Self::build()", kServerRows},
        {"src/extra.rs", "Pool::|default()", kPoolRows},
        {"src/extra.rs", "self.|clone()", kServerRows},
        {"src/extra.rs", "self.pool.|get::<u8>()", Rows{{"src/net/mod.rs", 12, "get"}}},
        // generic parameters, and Self of an impl for any type, name nothing
        {"src/extra.rs", "(x: |T)", std::nullopt},
        {"src/extra.rs", "-> |Self { todo", std::nullopt},
        // aliases, standard crates, declarations, locals and free functions
        {"src/lib.rs", "Conn as |Connection", std::nullopt},
        {"src/lib.rs", "std::collections::|HashMap;", std::nullopt},
        {"src/lib.rs", "map.|len()", std::nullopt},
        {"src/lib.rs", "pub struct |App", std::nullopt},
        {"src/lib.rs", "let |conn", Rows{}},
        {"src/lib.rs", "client::|connect()", std::nullopt},
        {"crates/app/src/main.rs", "    |run(&c);", std::nullopt},
    };
    testing::expectSites(project, cases);
}

// A grammar update that renames a node type or field the resolver reads must
// fail here rather than silently resolve nothing.
// Names no index of declarations holds: locals and parameters go to their
// binding, and module names to the file that holds the module.
TEST_F(RustReferencesTest, LocalsGoToTheirBindingAndModulesToTheirFile) {
    const testing::SourceProject project({{"src/main.rs", R"(mod config;
mod store;
use store::memory::Memory;
fn run(limit: usize, pair: (u8, u8)) -> usize {
    let (left, _) = pair;
    let mut total = limit;
    for item in 0..limit {
        total += item + left as usize;
    }
    let limit = total;
    if let Some(found) = Some(limit) {
        return found;
    }
    let twice = |n: usize| n * 2;
    config::load();
    twice(limit)
}
)"},
                                          {"src/config.rs", "pub fn load() {}\n"},
                                          {"src/store/mod.rs", "pub mod memory;\n"},
                                          {"src/store/memory.rs", "pub struct Memory;\n"}});
    const auto at = [](std::int64_t line, const char* name) { return Rows{{"src/main.rs", line, name}}; };
    const Rows wholeFile{};
    const std::vector<SiteCase> cases = {
        {"src/main.rs", "let mut total = lim|it;", at(4, "limit")},         // a parameter
        {"src/main.rs", "total += it|em", at(7, "item")},                   // a for pattern
        {"src/main.rs", "|total += item", at(6, "total")},                  // a let
        {"src/main.rs", "item + le|ft as", at(5, "left")},                  // a tuple pattern
        {"src/main.rs", "Some(lim|it)", at(10, "limit")},                   // the shadowing let
        {"src/main.rs", "return fo|und;", at(11, "found")},                 // if let
        {"src/main.rs", "|n * 2", at(14, "n")},                             // a closure parameter
        {"src/main.rs", "tw|ice(limit)", at(14, "twice")},                  // a closure bound by let
        {"src/main.rs", "let mut to|tal", Rows{}},                          // a binding's own name
        {"src/main.rs", "mod con|fig;", Rows{{"src/config.rs", 1, ""}}},    // a file module
        {"src/main.rs", "mod st|ore;", Rows{{"src/store/mod.rs", 1, ""}}},  // a mod.rs module
        {"src/main.rs", "use store::mem|ory::Memory;", Rows{{"src/store/memory.rs", 1, ""}}},
        {"src/main.rs", "use st|ore::memory", Rows{{"src/store/mod.rs", 1, ""}}},
        {"src/main.rs", "con|fig::load();", Rows{{"src/config.rs", 1, ""}}},
        {"src/main.rs", "config::lo|ad();", std::nullopt},  // a free function: left to the search
    };
    testing::expectSites(project, cases);
}

// A binding's own name is a declaration, and a path into the standard
// library (the prelude's types, std and what is used from it, the
// primitive types) leads outside the project: neither is answered, nor left
// to a search by name that would offer a module or the project's own `new`s
// of the same name. A project's own type of a prelude's name is its own.
TEST_F(RustReferencesTest, BindingNamesAndStandardPathsAnswerNothing) {
    const testing::SourceProject project(
        {{"src/main.rs", R"(mod config;
mod store;
use std::collections::HashMap;
use store::Option;
fn run(config: u8, (first, _rest): (u8, u8)) {
    let config = Box::new(config);
    let store = HashMap::new();
    let Some(inner) = Some(1) else { return };
    let Pair { left, right: other } = make();
    let shown = config.to_string();
    let total = u32::from(first);
    let swapped = std::mem::take(&mut total);
    let made = Option::new();
    for (index, item) in store.iter().enumerate() {}
    let twice = |value| value * 2;
    match inner {
        Some(found) => {}
        NONE => {}
    }
    if let Some(kept) = Some(2) {}
}
)"},
         {"src/config.rs", "pub fn load() {}\n"},
         {"src/store.rs", "pub struct Option;\nimpl Option {\n    pub fn new() -> Self { Option }\n}\n"},
         {"src/pool.rs", "pub struct Pool;\nimpl Pool {\n    pub fn new() -> Self { Pool }\n}\n"}});
    const std::vector<SiteCase> cases = {
        {"src/main.rs", "fn run(con|fig: u8", Rows{}},
        {"src/main.rs", "(fir|st, _rest)", Rows{}},
        {"src/main.rs", "let con|fig = Box", Rows{}},
        {"src/main.rs", "let sto|re = HashMap", Rows{}},
        {"src/main.rs", "let Some(inn|er) =", Rows{}},
        {"src/main.rs", "Pair { le|ft, right", Rows{}},
        {"src/main.rs", "right: oth|er }", Rows{}},
        {"src/main.rs", "for (ind|ex, item)", Rows{}},
        {"src/main.rs", "va|lue| value * 2", Rows{}},
        {"src/main.rs", "Some(fou|nd) =>", Rows{}},
        {"src/main.rs", "if let Some(ke|pt)", Rows{}},
        {"src/main.rs", "Box::|new(config)", Rows{}},
        {"src/main.rs", "HashMap::|new()", Rows{}},
        {"src/main.rs", "u32::|from(first)", Rows{}},
        {"src/main.rs", "std::mem::|take(", Rows{}},
        // what is not a binding's name is left as it was
        {"src/main.rs", "let Some(inner) = So|me(1)", std::nullopt},
        {"src/main.rs", "match inn|er {", Rows{{"src/main.rs", 8, "inner"}}},
        {"src/main.rs", "Pair { left, ri|ght: other }", std::nullopt},
        // the project's own type of a prelude's name
        {"src/main.rs", "Option::|new()", Rows{{"src/store.rs", 3, "new"}}},
    };
    testing::expectSites(project, cases);
}

TEST_F(RustReferencesTest, TheGrammarHasEveryNodeTypeAndFieldTheResolverReads) {
    testing::expectGrammarNames(
        "rust",
        {"mod_item",
         "struct_item",
         "enum_item",
         "union_item",
         "trait_item",
         "type_item",
         "impl_item",
         "function_item",
         "function_signature_item",
         "const_item",
         "static_item",
         "enum_variant",
         "macro_definition",
         "field_declaration",
         "use_declaration",
         "scoped_identifier",
         "scoped_type_identifier",
         "use_list",
         "scoped_use_list",
         "use_as_clause",
         "use_wildcard",
         "identifier",
         "type_identifier",
         "field_identifier",
         "crate",
         "self",
         "super",
         "generic_type",
         "reference_type",
         "pointer_type",
         "dynamic_type",
         "abstract_type",
         "bounded_type",
         "lifetime",
         "type_parameter",
         "where_clause",
         "where_predicate",
         "self_parameter",
         "parameter",
         "block",
         "let_declaration",
         "closure_expression",
         "for_expression",
         "match_arm",
         "if_expression",
         "while_expression",
         "let_condition",
         "tuple_struct_pattern",
         "ref_pattern",
         "mut_pattern",
         "tuple_pattern",
         "slice_pattern",
         "captured_pattern",
         "or_pattern",
         "field_pattern",
         "reference_pattern",
         "struct_pattern",
         "remaining_field_pattern",
         "shorthand_field_identifier",
         "closure_parameters",
         "match_pattern",
         "field_expression",
         "call_expression",
         "generic_function",
         "struct_expression",
         "field_initializer",
         "generic_type_with_turbofish",
         "try_expression",
         "parenthesized_expression",
         "reference_expression",
         "await_expression",
         "unary_expression",
         "type_cast_expression"},
        {"name", "body", "argument", "path", "alias", "list", "type", "trait", "bounds", "type_arguments",
         "type_parameters", "left", "return_type", "parameters", "pattern", "value", "condition", "field", "function"});
}

// A file of the largest parsed size made of one deep construct costs heap,
// never the stack.
TEST_F(RustReferencesTest, DeeplyNestedFilesNeitherOverflowNorFail) {
    const int depth = 100'000;
    const struct {
        const char* name;
        std::string source;
        std::string site;
    } cases[] = {
        {"nested wrapper types",
         "struct S { f: " + repeated("Box<\n", depth) + "T" + repeated(">", depth) + " }\nfn g(s: S) { s.f.x; }\n",
         "s.f.|x"},
        {"a reference of references", "fn g(v: " + repeated("&\n", depth) + "T) { v.x; }\n", "v.|x"},
        {"nested use lists",
         "use a::{" + repeated("b::{\n", depth) + "C" + repeated("}", depth) + "};\nfn g(c: C) { c.x; }\n", "c.|x"},
        {"nested inline modules",
         repeated("mod m {\n", depth) + "struct T; fn g(t: T) { t.x; }" + repeated("}", depth) + "\n", "t.|x"},
        {"a nested pattern", "fn g() { let " + repeated("(\n", depth) + "v" + repeated(")", depth) + " = 1; v.x; }\n",
         "v.|x"},
        {"nested parentheses",
         "fn g() { let v = " + repeated("(\n", depth) + "T {}" + repeated(")", depth) + "; v.x; }\n", "v.|x"},
        {"a long path", "fn g() { let v = a" + repeated("::\nb", depth) + "::T {}; v.x; }\n", "v.|x"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const testing::SourceProject project({{"src/deep.rs", c.source}});
        (void)project.facts("src/deep.rs");
        EXPECT_NO_THROW((void)project.definitionsAt("src/deep.rs", c.site));
    }
}

}  // namespace
}  // namespace tolvan
