#include "TolvanSymbols/lang/rust/RustFacts.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "TolvanSymbols/syntax/SyntaxTree.h"
#include "tests/TolvanSymbols/BuiltGrammars.h"

namespace tolvan {
namespace {

// name@module kind line [supers] {interfaces} / member kind line static -> types
std::string rustSummary(const FileFacts& facts) {
    const auto refs = [](const std::vector<TypeRef>& list) {
        std::string s;
        for (const TypeRef& r : list) {
            std::string module = r.module.value_or("*");
            std::replace(module.begin(), module.end(), '\t', '>');
            s += " " + r.name + "@" + module + (r.exact ? "!" : "") + (r.within ? "/" : "");
        }
        return s;
    };
    const auto kind = [](SymbolKind k) { return nlohmann::json(k).get<std::string>(); };
    std::string out;
    for (const TypeFacts& t : facts.types) {
        std::string module = t.module;
        std::replace(module.begin(), module.end(), '\t', '>');
        out += t.name + "@" + module + " " + kind(t.kind) + " " + std::to_string(t.line) + " [" + refs(t.supers) +
               " ] {" + refs(t.interfaces) + " }\n";
        for (const MemberFacts& m : t.members)
            out += "  " + m.name + " " + kind(m.kind) + " " + std::to_string(m.line) + (m.isStatic ? " static" : "") +
                   " ->" + refs(m.type) + "\n";
    }
    for (const MemberFacts& f : facts.functions)
        out += "fn " + f.name + " " + std::to_string(f.line) + " ->" + refs(f.type) + "\n";
    return out;
}

class RustFactsTest : public ::testing::Test {
protected:
    testing::RegisteredGrammars grammars{"rust"};
};

TEST_F(RustFactsTest, StatesTypesImplsAndFunctions) {
    const struct {
        const char* name;
        const char* path;
        const char* source;
        const char* facts;
    } cases[] = {
        {"structs, enums and traits", "src/geo.rs",
         "use std::fmt::Debug;\n"
         "pub struct Point { x: f64, y: Option<Box<Point>> }\n"
         "enum Color { Red, Green }\n"
         "trait Shape: Debug + Clone { fn area(&self) -> f64; fn unit() -> Self; const N: Point; }\n"
         "struct Pair(u8, u8);\n",
         "Point@src/geo class 2 [ ] { }\n  x property 2 ->\n  y property 2 -> Point@src/geo!/\n"
         "Color@src/geo enum 3 [ ] { }\n  Red constant 3 static -> Color@src/geo!/\n"
         "  Green constant 3 static -> Color@src/geo!/\n"
         "Shape@src/geo interface 4 [ Debug@@s:! ] { }\n  area method 4 ->\n  unit method 4 static ->\n"
         "  N constant 4 static -> Point@src/geo!/\n"
         "Pair@src/geo class 5 [ ] { }\n"},
        {"impl blocks", "src/geo.rs",
         "use std::fmt::Display;\n"
         "struct Point;\nstruct Wrapper;\nstruct Inner;\n"
         "impl Display for Point { fn fmt(&self) -> Self { todo!() } }\n"
         "impl std::ops::Deref for Wrapper { type Target = Inner; type Target = Point; }\n"
         "impl<T> From<T> for T {}\n"
         "impl Self {}\n"
         "impl<'a> Point { fn new() -> Point { Point } }\n",
         "Point@src/geo class 2 [ ] { }\nWrapper@src/geo class 3 [ ] { }\nInner@src/geo class 4 [ ] { }\n"
         "Point@src/geo type 5 [ ] { Display@@s:! }\n  fmt method 5 -> Point@src/geo!/\n"
         "Wrapper@src/geo type 6 [ Point@src/geo!/ ] { Deref@@s:! }\n"
         "Point@src/geo type 9 [ ] { }\n  new method 9 static -> Point@src/geo!/\n"},
        {"impls for types declared elsewhere", "src/app.rs",
         "mod model;\nimpl model::User { fn id(&self) -> u64 { 0 } }\nimpl Unknown {}\n"
         "impl serde::Thing {}\nuse crate::io::Read;\nimpl Read for X {}\n",
         "User@@m:src|app|model type 2 [ ] { }\n  id method 2 ->\n"
         "Unknown@@any type 3 [ ] { }\n"
         "Thing@@c:serde> type 4 [ ] { }\n"
         "X@@any type 6 [ ] { Read@src/io!/ }\n"},
        {"a crate named by a path, and aliases", "tools/gen.rs",
         "use crate::io::Read;\nuse crate::Top;\nuse serde::Value;\n"
         "type Id = u64;\ntype Handle = Arc<Read>;\ntype T = Top;\ntype V = Value;\n"
         "fn make() -> Read { todo!() }\nfn other() -> Value { todo!() }\n"
         "static S: u8 = 0;\nconst C: u8 = 0;\nfn outer() { fn inner() {} struct Hidden; }\n",
         "Id@tools/gen class 4 [ ] { }\nHandle@tools/gen class 5 [ Read@io ] { }\nT@tools/gen class 6 [ Top@*! ] { }\n"
         "V@tools/gen class 7 [ Value@*! ] { }\n"
         "fn make 8 -> Read@@a:tools>io!\nfn other 9 -> Value@@c:serde>!\nfn outer 12 ->\n"},
        {"inline modules", "src/lib.rs", "mod a { struct X; mod b { fn f() -> X { X } } }\nmod c;\n",
         "X@src/a class 1 [ ] { }\nfn f 1 -> X@src/a!/\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto tree = SyntaxTree::parse(c.path, std::string(c.source));
        ASSERT_NE(tree, nullptr);
        EXPECT_EQ(rustSummary(RustFacts::facts(*tree, c.path)), c.facts);
    }
}

}  // namespace
}  // namespace tolvan
