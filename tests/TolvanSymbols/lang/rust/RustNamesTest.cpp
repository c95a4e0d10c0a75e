/*
 * Checks how a Rust file's path becomes a module name and crate root, how its use, mod and type
 * declarations fill tables keyed by module, and how a path written in one module leads to a
 * container and the item's name in it. The fixture parses a snippet and builds the tables from the
 * tree; the tests then read those tables or resolve paths against them. The last test covers the
 * text form of a container, which has to survive a round trip.
 */
#include "TolvanSymbols/lang/rust/RustNames.h"

#include <gtest/gtest.h>

#include "TolvanSymbols/syntax/SyntaxTree.h"
#include "tests/TolvanSymbols/BuiltGrammars.h"

namespace tolvan {

// GoogleTest finds this by argument-dependent lookup when a comparison fails, so it stays outside
// the unnamed namespace below.
void PrintTo(const RustTarget& t, std::ostream* os) {
    *os << t.name << " in ";
    if (t.container) *os << t.container->code();
    else *os << "-";
}

namespace {

using Segments = std::vector<std::string>;
using C = RustContainer;

class RustNamesTest : public ::testing::Test {
protected:
    RustNames model(const std::string& path, const std::string& source) {
        // The tree is held by the fixture, so it outlives this call; a second call in the same
        // test replaces it.
        tree_ = SyntaxTree::parse(path, source);
        EXPECT_NE(tree_, nullptr);
        return RustNames::of(*tree_, path);
    }

    // Declared before tree_, so it is destroyed after it.
    testing::RegisteredGrammars grammars{"rust"};
    std::shared_ptr<SyntaxTree> tree_;
};

TEST_F(RustNamesTest, FilesHaveModulePathsAndCrateRoots) {
    // The module path drops the extension, and also the file name when it is exactly mod, lib or
    // main; a/domain.rs merely ends in those letters and keeps its name. The root runs up to the
    // first src folder, so src/src/x.rs gives src, and a path without such a folder has no root.
    const struct {
        const char* path;
        const char* module;
        std::optional<std::string> root;
    } cases[] = {
        // clang-format off
        {"src/net/mod.rs", "src/net", "src"},          {"src/lib.rs", "src", "src"},
        {"src/main.rs", "src", "src"},                 {"src/mod.rs", "src", "src"},
        {"src/bin/main.rs", "src/bin", "src"},         {"main.rs", "", std::nullopt},
        {"src/net/pool.rs", "src/net/pool", "src"},    {"build.rs", "build", std::nullopt},
        {"crates/net/src/client/pool.rs", "crates/net/src/client/pool", "crates/net/src"},
        {"tools/gen.rs", "tools/gen", std::nullopt},   {"lib.rs", "", std::nullopt},
        {"a/domain.rs", "a/domain", std::nullopt},     {"src/src/x.rs", "src/src/x", "src"},
        // clang-format on
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(RustNames::modulePath(c.path), c.module);
        EXPECT_EQ(RustNames::crateRoot(c.path), c.root);
    }
}

TEST_F(RustNamesTest, ScansItemsModsAndUseTrees) {
    const RustNames names = model("src/x.rs", R"(use std::io::{self, Read as R, prelude::*};
use a::b as _;
use a::b::{self as c};
use first::Dup;
use second::Dup;
mod a;
mod a { struct X; mod b { type Y = u8; } }
struct X;
fn f() { use inner::Later; use inner::Earlier as Later; }
const K: u8 = 1;
)");
    EXPECT_EQ(names.module, "src/x");
    EXPECT_EQ(names.root, "src");
    EXPECT_EQ(names.dir, "src");
    // Keys are the names the code can use: self in a list binds the last segment before it (io),
    // and "as _" binds nothing. At module level the later Dup replaces the earlier one, while of
    // the two Laters in the function body the first stays.
    const std::map<std::string, Segments> imports = {
        // clang-format off
        {"io", {"std", "io"}},          {"R", {"std", "io", "Read"}}, {"c", {"a", "b"}},
        {"Dup", {"second", "Dup"}},     {"Later", {"inner", "Later"}},
        // clang-format on
    };
    EXPECT_EQ(names.imports.at("src/x"), imports);
    // A wildcard is kept apart from the named imports, as the path before its star.
    EXPECT_EQ(names.globs.at("src/x"), (std::vector<Segments>{{"std", "io", "prelude"}}));
    EXPECT_EQ(names.mods.at("src/x"), (std::set<std::string>{"a"}));
    EXPECT_EQ(names.mods.at("src/x/a"), (std::set<std::string>{"b"}));
    // One name can be declared in several modules, listed in source order: the X inside mod a
    // comes first.
    EXPECT_EQ(names.decls.at("X"), (Segments{"src/x/a", "src/x"}));
    EXPECT_EQ(names.decls.at("Y"), (Segments{"src/x/a/b"}));
    // Constants and functions are not recorded, unlike structs and type aliases.
    EXPECT_FALSE(names.decls.contains("K"));
    EXPECT_FALSE(names.decls.contains("f"));
}

TEST_F(RustNamesTest, PathsLeadToContainersAndTargets) {
    const RustNames names = model("src/a/b.rs", R"(use foo;
use crate::m::n;
use n::c;
use a::b as a;
use std::collections::HashMap;
mod inner { struct Deep; }
mod local;
)");
    // The last segment becomes the target's name and the ones before it choose the container. For
    // c, the import n::c leads to n, itself imported as crate::m::n, and crate is src here, which
    // gives src/m/n. From src/a/b, three supers reach the empty module and a fourth stays there.
    const struct {
        const char* name;
        Segments path;
        std::string module;
        std::optional<RustTarget> target;
    } cases[] = {
        {"an outside crate named by a plain use", {"foo", "Bar"}, "src/a/b", RustTarget{C::crate("foo", ""), "Bar"}},
        {"a plain use names no item", {"foo"}, "src/a/b", std::nullopt},
        {"an import chain through the crate root", {"c"}, "src/a/b", RustTarget{C::module("src/m/n"), "c"}},
        {"super twice", {"super", "super", "X"}, "src/a/b", RustTarget{C::module("src"), "X"}},
        {"super above the top stays at the top",
         {"super", "super", "super", "super", "X"},
         "src/a/b",
         RustTarget{C::module(""), "X"}},
        {"a mod of the module", {"local", "T"}, "src/a/b", RustTarget{C::module("src/a/b/local"), "T"}},
        {"a name declared only in an inner module",
         {"Deep"},
         "src/a/b",
         RustTarget{C::module("src/a/b/inner"), "Deep"}},
        {"the standard crates", {"std", "collections", "HashMap"}, "src/a/b", RustTarget{C::standard(), "HashMap"}},
        {"an import of the standard crates", {"HashMap"}, "src/a/b", RustTarget{C::standard(), "HashMap"}},
        // use a::b as a leads back to itself: eight levels, then the module
        // that asked, each level on the way back adding its b
        {"a cyclic import ends", {"a", "Y"}, "src/a/b", RustTarget{C::module("src/a/b/b/b/b/b/b/b/b"), "Y"}},
        {"an unknown name", {"Nowhere"}, "src/a/b", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(names.target(c.path, c.module), c.target);
    }
    // tools/gen.rs has no src folder, so crate cannot be turned into one module; the container
    // keeps the file's folder and the remaining path io instead.
    const RustNames rootless = model("tools/gen.rs", "use crate::io::Read;\n");
    EXPECT_EQ(rootless.target(Segments{"Read"}, "tools/gen"), (RustTarget{C::ancestors("tools", "io"), "Read"}));
}

TEST_F(RustNamesTest, ContainerCodesTravelInModuleTexts) {
    // A letter after the @ gives the kind, slashes become bars, and a tab parts the two fields of
    // an ancestors or crate container. The tab is written even when the second field is empty.
    const struct {
        C container;
        const char* code;
    } cases[] = {
        {C::module("src/net"), "@m:src|net"},
        {C::ancestors("tools/gen", "io/read"), "@a:tools|gen\tio|read"},
        {C::ancestors("a/b", ""), "@a:a|b\t"},
        {C::crate("serde", ""), "@c:serde\t"},
        {C::standard(), "@s:"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(c.container.code(), c.code);
        EXPECT_EQ(C::decode(c.code), c.container);
    }
    // Text without a known tag and its colon is no container, and a plain module path is among
    // these.
    for (const char* text : {"@any", "src/net", "@", "@x:y", ""}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(C::decode(text), std::nullopt);
    }
    // Decoding also accepts a crate without the tab, reading the second field as empty, so this
    // text does not come back unchanged from code().
    EXPECT_EQ(C::decode("@c:serde"), C::crate("serde", ""));
}

}  // namespace
}  // namespace tolvan
