/*
 * Checks how Scala references are led to definitions, and the per-file facts and import scope that
 * this rests on. The tests build a project from a list of paths and sources, then ask it for
 * facts, a syntax tree or the definitions at a site, a piece of source text where `|` marks the
 * cursor. An answer is rows of path, 1-based line and name, or std::nullopt when the site leads
 * nowhere. The scope is shared state: it sits in the tree's memo under "scala.scope", is there
 * before the first query, and can also be written to and read back from a facts record. Further
 * tests pin the grammar's names and feed in very deep sources.
 */
#include "TolvanSymbols/lang/scala/ScalaReferences.h"

#include <any>
#include <cstring>
#include <map>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <tree_sitter/api.h>

#include "TolvanSymbols/lang/scala/ScalaScope.h"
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

const testing::SourceProject::Files kScalaProject = {
    {"src/com/acme/model/Models.scala", R"(package com.acme
package model

import com.acme.util.{Limit => Max, helper}

trait Named {
  def name: String
}

class Base {
  def save(): Unit = ()
}

class User(val id: Int, label: String) extends Base with Named {
  def name: String = label
  val profile: Profile = new Profile()
  def copyUser(): User = new User(id, label)
  class Settings { def theme: String = "dark" }
  def settings = new Settings()
  override def save(): Unit = super.save()
  def check(): Int = helper(id) + Max
}

object User {
  def apply(id: Int): User = new User(id, "x")
  val Admin: User = User(0)
}

case class Profile() {
  def show(): Unit = ()
}

type Id = Int
)"},
    {"src/com/acme/util/package.scala", R"(package com.acme

package object util {
  def helper(x: Int): Int = x
  val Limit: Int = 10
  val Hidden: Int = 0
}
)"},
    {"src/com/acme/service/Service.scala", R"(package com.acme

package service {
  import com.acme.model.{User as Account, *}
  import com.acme.util.{Hidden => _, *}

  object Extensions:
    extension (u: User) def greet: String = "hi"

  given defaultUser: Account = Account(1)

  class Service:
    def run(u: Account, xs: List[Int]): Unit =
      u.save()
      u.profile.show()
      u.greet
      val p = Profile()
      p.show()
      val made = Account(2)
      made.copyUser().name
      helper(Limit)
      Account.Admin.save()
      xs.map(x => x + 1)
      u.settings.theme
      defaultUser.save()
}
)"},
    {"src/other/Plain.scala", R"(import com.acme.model.User
import com.acme.model._

class Plain {
  def use(v: Any): Unit = v match {
    case w: User => w.save()
  }
  def each(): Unit = for (k <- List(1)) yield k
  def local(): Unit = {
    class Inner { def ping(): Unit = () }
    val i = new Inner
    i.ping()
  }
}

class More {
  def more(): Unit = {
    val k = Kind.Small
    Registry.Defaults.size
    val e: Registry.Entry = new Registry.Entry
    e.key
    val t: com.acme.model.Profile = null
    val n = User.Admin.asInstanceOf[Profile]
    n.show()
    val z = summon[Profile]
    z.show()
    (e: Profile).show()
    List(1).map((q: Profile) => q.show())
    val made = User(1)
    made.copyUser()
  }
}
)"},
    {"src/com/acme/tools/Tools.scala", R"(package com.acme

package tools:
  class Hammer:
    def hit(): Unit = ()
  def useIt(h: Hammer) = h.hit()
  def again() = useIt(null)
)"},
    {"src/com/acme/model/Kinds.scala", R"(package com.acme.model

enum Kind:
  case Small, Large
  def weight: Int = 1

object Registry:
  object Defaults:
    val size: Int = 1
  class Entry:
    def key: String = ""
)"},
};

class ScalaReferencesTest : public ::testing::Test {
protected:
    // googletest makes a new fixture object for each TEST_F, so the grammar is set up anew each
    // time. As a member it is built before the test body runs and destroyed after it, so it
    // outlives the projects, which are locals of the bodies.
    testing::RegisteredGrammars grammars{"scala"};
};

// One table covers both hits and misses. Names being declared, such as `class |User(` and `def
// |apply`, expect std::nullopt, and so do the new name in `User as |Account`, the lambda parameter
// `x`, the loop variable `k`, the built-in `Int` and the package segment `acme`. The old name in
// `model.{|User as Account` does lead to the class, so the two sides of a rename must stay
// distinct.
TEST_F(ScalaReferencesTest, ReferenceSitesLeadToTheirDefinitions) {
    const testing::SourceProject project(kScalaProject);
    const Rows save{{"src/com/acme/model/Models.scala", 11, "save"}};
    const Rows userSave{{"src/com/acme/model/Models.scala", 20, "save"}};
    const Rows show{{"src/com/acme/model/Models.scala", 30, "show"}};
    const Rows userType{{"src/com/acme/model/Models.scala", 14, "User"}};
    const std::vector<SiteCase> cases = {
        {"src/com/acme/service/Service.scala", "u.|save()", userSave},
        {"src/com/acme/service/Service.scala", "u.profile.|show()", show},
        {"src/com/acme/service/Service.scala", "u.|profile.show()",
         Rows{{"src/com/acme/model/Models.scala", 16, "profile"}}},
        {"src/com/acme/service/Service.scala", "u.|greet", Rows{{"src/com/acme/service/Service.scala", 8, "greet"}}},
        {"src/com/acme/service/Service.scala", "p.|show()", show},
        {"src/com/acme/service/Service.scala", "made.copyUser().|name",
         Rows{{"src/com/acme/model/Models.scala", 15, "name"}}},
        {"src/com/acme/service/Service.scala", "made.|copyUser()",
         Rows{{"src/com/acme/model/Models.scala", 17, "copyUser"}}},
        {"src/com/acme/service/Service.scala", "|helper(Limit)",
         Rows{{"src/com/acme/util/package.scala", 4, "helper"}}},
        {"src/com/acme/service/Service.scala", "helper(|Limit)", Rows{{"src/com/acme/util/package.scala", 5, "Limit"}}},
        {"src/com/acme/service/Service.scala", "Account.|Admin.save()",
         Rows{{"src/com/acme/model/Models.scala", 26, "Admin"}}},
        {"src/com/acme/service/Service.scala", "Account.Admin.|save()", userSave},
        {"src/com/acme/service/Service.scala", "u.settings.|theme",
         Rows{{"src/com/acme/model/Models.scala", 18, "theme"}}},
        {"src/com/acme/service/Service.scala", "defaultUser.|save()", userSave},
        {"src/com/acme/service/Service.scala", "|defaultUser.save()",
         Rows{{"src/com/acme/service/Service.scala", 10, "defaultUser"}}},
        {"src/com/acme/service/Service.scala", "def run(u: |Account", userType},
        {"src/com/acme/service/Service.scala", "model.{|User as Account", userType},
        {"src/com/acme/service/Service.scala", "User as |Account", std::nullopt},
        {"src/com/acme/service/Service.scala", "xs.map(x => |x + 1)", std::nullopt},
        {"src/com/acme/model/Models.scala", "super.|save()", save},
        {"src/com/acme/model/Models.scala", "|helper(id)", Rows{{"src/com/acme/util/package.scala", 4, "helper"}}},
        {"src/com/acme/model/Models.scala", "+ |Max", Rows{{"src/com/acme/util/package.scala", 5, "Limit"}}},
        {"src/com/acme/model/Models.scala", "extends |Base with",
         Rows{{"src/com/acme/model/Models.scala", 10, "Base"}}},
        {"src/com/acme/model/Models.scala", "type |Id", std::nullopt},
        {"src/com/acme/model/Models.scala", "type Id = |Int", std::nullopt},
        {"src/com/acme/model/Models.scala", "class |User(", std::nullopt},
        {"src/com/acme/model/Models.scala", "def |apply", std::nullopt},
        {"src/other/Plain.scala", "w.|save()", userSave},
        {"src/other/Plain.scala", "i.|ping()", Rows{{"src/other/Plain.scala", 10, "ping"}}},
        {"src/other/Plain.scala", "new |Inner", Rows{{"src/other/Plain.scala", 10, "Inner"}}},
        {"src/other/Plain.scala", "yield |k", std::nullopt},
        {"src/other/Plain.scala", "import com.acme.model.|User", userType},
        {"src/other/Plain.scala", "import com.|acme.model.User", std::nullopt},
        // casts, summons, ascriptions, typed lambda parameters and companion apply
        {"src/other/Plain.scala", "n.|show()", show},
        {"src/other/Plain.scala", "z.|show()", show},
        {"src/other/Plain.scala", "(e: Profile).|show()", show},
        {"src/other/Plain.scala", "q.|show()", show},
        {"src/other/Plain.scala", "made.|copyUser()", Rows{{"src/com/acme/model/Models.scala", 17, "copyUser"}}},
        // a Scala 3 packaging block: its types and its package-level functions
        {"src/com/acme/tools/Tools.scala", "h.|hit()", Rows{{"src/com/acme/tools/Tools.scala", 5, "hit"}}},
        {"src/com/acme/tools/Tools.scala", "h: |Hammer", Rows{{"src/com/acme/tools/Tools.scala", 4, "Hammer"}}},
        {"src/com/acme/tools/Tools.scala", "= |useIt(null)", Rows{{"src/com/acme/tools/Tools.scala", 6, "useIt"}}},
        // Scala 3 enums, objects nested in objects, written paths
        {"src/other/Plain.scala", "Kind.|Small", Rows{{"src/com/acme/model/Kinds.scala", 4, "Small"}}},
        {"src/other/Plain.scala", "Registry.Defaults.|size", Rows{{"src/com/acme/model/Kinds.scala", 9, "size"}}},
        {"src/other/Plain.scala", "Registry.|Defaults.size", Rows{{"src/com/acme/model/Kinds.scala", 8, "Defaults"}}},
        {"src/other/Plain.scala", "e: Registry.|Entry", Rows{{"src/com/acme/model/Kinds.scala", 10, "Entry"}}},
        {"src/other/Plain.scala", "e.|key", Rows{{"src/com/acme/model/Kinds.scala", 11, "key"}}},
        {"src/other/Plain.scala", "com.acme.model.|Profile", Rows{{"src/com/acme/model/Models.scala", 29, "Profile"}}},
    };
    testing::expectSites(project, cases);
}

// name kind line module [supers] [interfaces] {member kind line static -> types}
std::string scalaSummary(const FileFacts& facts) {
    // Each reference brings its own leading space, so an empty list adds nothing and the caller's
    // brackets come out as `[ ]`. A module is written after `@`: the name String with the module
    // `?m/a.scala#` becomes ` String@?m/a.scala#`. Without a module the name stands alone, which
    // keeps an absent module visible in the expected text.
    const auto refs = [](const std::vector<TypeRef>& list) {
        std::string out;
        for (const TypeRef& r : list) out += " " + r.name + (r.module ? "@" + *r.module : "");
        return out;
    };
    std::string out;
    // Types and members are written in their stored order without sorting, so the expected text
    // fixes that order as well as the contents.
    for (const TypeFacts& t : facts.types) {
        // The kind goes through its JSON form, so the summary shows the spelling that is
        // serialized. The get<std::string>() call throws if a kind's JSON form is not a string.
        out += t.name + " " + nlohmann::json(t.kind).get<std::string>() + " " + std::to_string(t.line) + " " +
               t.module + " [" + refs(t.supers) + " ] [" + refs(t.interfaces) + " ]\n";
        // An empty type list and an unnamed type look almost alike here. A member without types
        // ends in `->`, as `twice` does, while one reference with an empty name adds its leading
        // space and ends in `-> `, as the `build` row does. Trailing spaces in the expected text
        // therefore carry meaning.
        for (const MemberFacts& m : t.members)
            out += "  " + m.name + " " + nlohmann::json(m.kind).get<std::string>() + " " + std::to_string(m.line) +
                   (m.isStatic ? " static" : "") + " ->" + refs(m.type) + "\n";
    }
    return out;
}

TEST_F(ScalaReferencesTest, FactsRecordTypesPackagesExtensionsAndTheScope) {
    const testing::SourceProject project(testing::SourceProject::Files{{"m/a.scala", R"(package a.b
import x.y.{C => _, D => E, F, _}
import r.S
import t.U as V
enum Color:
  case Red, Green
  def isRed = true
object O:
  class In
  val w: In = In()
class C[T](val x: T, y: Int) extends Base[T] with M with N:
  def f = 1
  def g[U](u: U): U = u
  val p, q = new Foo(1)
val (m, n) = pair
def top(x: Int): Foo = ???
type Id = String
implicit class RichInt(val n: Int) { def twice = n * 2 }
extension [T](xs: List[T]) def second: T = xs(1)
given ord: Ordering[Int] = ???
package inner {
  def deep = 1
}
object Run { def main(): Unit = { class Local; val l = 1 } }
)"}});
    // Some declarations are split over two rows. The enum Color is listed once under `|a.b` with
    // its method isRed and once under `|a.b$` with Red and Green as static constants. The implicit
    // class RichInt has its own row, and its method twice is repeated under a `+ext` row for Int,
    // just as the extension method second sits under one for List. The module also tells the
    // nesting: In is under `|a.b#O`, and the class inside a method is under `|a.b#Run.main()`. The
    // supers of C come last written first: N, M, Base.
    EXPECT_EQ(scalaSummary(project.facts("m/a.scala")),
              "imports m/a.scala type 0 m/a.scala [ ] [ ]\n"
              "  package type 0 -> a.b\n"
              "  build type 0 -> \n"
              "  =E type 0 -> x.y.D\n"
              "  =F type 0 -> x.y.F\n"
              "  =S type 0 -> r.S\n"
              "  =V type 0 -> t.U\n"
              "  * type 0 -> x.y\n"
              "Run class 24 |a.b$ [ ] [ ]\n"
              "  main method 24 -> Unit@?m/a.scala#Run\n"
              "Local class 24 |a.b#Run.main() [ ] [ ]\n"
              "List trait 0 +ext m/a.scala [ ] [ List@?m/a.scala# ]\n"
              "  second method 19 ->\n"
              "RichInt class 18 |a.b [ ] [ ]\n"
              "  n property 18 -> Int@?m/a.scala#\n"
              "  twice method 18 ->\n"
              "Int trait 0 +ext m/a.scala [ ] [ Int@?m/a.scala# ]\n"
              "  twice method 18 ->\n"
              "Id type 17 |a.b [ String@?m/a.scala# ] [ ]\n"
              "C class 11 |a.b [ N@?m/a.scala# M@?m/a.scala# Base@?m/a.scala# ] [ ]\n"
              "  x property 11 ->\n"
              "  y property 11 -> Int@?m/a.scala#\n"
              "  p property 14 -> Foo@?m/a.scala#C\n"
              "  q property 14 -> Foo@?m/a.scala#C\n"
              "  g method 13 ->\n"
              "  f method 12 ->\n"
              "O class 8 |a.b$ [ ] [ ]\n"
              "  w property 10 -> In@?m/a.scala#O\n"
              "In class 9 |a.b#O [ ] [ ]\n"
              "Color enum 5 |a.b [ ] [ ]\n"
              "  isRed method 7 ->\n"
              "Color enum 5 |a.b$ [ ] [ ]\n"
              "  Green constant 6 static -> Color@|a.b\n"
              "  Red constant 6 static -> Color@|a.b\n"
              "package a.b.inner type 0 |a.b.inner [ ] [ ]\n"
              "  deep method 22 ->\n"
              "package a.b type 0 |a.b [ ] [ ]\n"
              "  ord property 20 -> Ordering@?m/a.scala#\n"
              "  top method 16 -> Foo@?m/a.scala#\n");
}

// Makes the round trip from tree to scope to record and back. The parts are checked one by one
// before the final comparison, because a part that was missing from the start would be equal on
// both sides and go unnoticed there.
TEST_F(ScalaReferencesTest, TheScopeRecordReadsBackAsTheSameScope) {
    const testing::SourceProject project(testing::SourceProject::Files{{"m/a.scala", R"(package a.b
package c
import z.Zeta
import y.{Alpha, Beta => B, Gone => _}
import w._
class K { import v.Inner.* }
)"}});
    const SyntaxTree& tree = project.tree("m/a.scala");
    const ScalaScope scope = ScalaScope::of(tree, "m/a.scala", "core");
    // Packages run from the innermost outwards, one entry per clause. `package a.b` followed by
    // `package c` gives `a.b.c` and then `a.b`; a plain `a` is not listed, since `a.b` was written
    // as a single clause.
    EXPECT_EQ(scope.pkgs, (std::vector<std::string>{"a.b.c", "a.b"}));
    // The key is the name as used in this file and the value is the path of the original, split at
    // the dots. `Beta => B` is therefore stored under B as y, Beta, and `Gone => _` leaves no
    // entry at all.
    EXPECT_EQ(scope.explicitImports, (std::map<std::string, std::vector<std::string>>{
                                         {"Alpha", {"y", "Alpha"}}, {"B", {"y", "Beta"}}, {"Zeta", {"z", "Zeta"}}}));
    // The older `w._` and the newer `v.Inner.*` are recorded alike, in source order. The second
    // one is written inside the body of class K and still belongs to the one scope of the file.
    EXPECT_EQ(scope.wildcards, (std::vector<std::vector<std::string>>{{"w"}, {"v", "Inner"}}));
    const TypeFacts record = scope.record();
    // Stops the test here if the record is too short, because the next line reads members[2] and
    // an index past the end of a vector is undefined behaviour.
    ASSERT_GE(record.members.size(), 3u);
    // Index 2 is the first imported name, after the `package` and `build` members that the facts
    // test also shows at the front. The names come from a std::map and so are sorted: Alpha stands
    // first although Zeta is imported before it.
    EXPECT_EQ(record.members[2].name, "=Alpha");
    EXPECT_EQ(ScalaScope::fromRecord(record, "m/a.scala"), scope);
}

// A grammar update that renames a node type or field the resolver reads must
// fail here rather than silently resolve nothing.
TEST_F(ScalaReferencesTest, TheGrammarHasEveryNodeTypeAndFieldTheResolverReads) {
    // The first list holds node types and the second holds fields. Names such as `parameters`,
    // `type_arguments` and `enumerators` stand in both because they are used in both roles. A name
    // the resolver starts to read has to be added to the matching list, or its loss would not be
    // noticed by this test.
    testing::expectGrammarNames("scala",
                                {"compilation_unit",
                                 "package_clause",
                                 "package_identifier",
                                 "package_object",
                                 "import_declaration",
                                 "namespace_selectors",
                                 "namespace_wildcard",
                                 "arrow_renamed_identifier",
                                 "as_renamed_identifier",
                                 "class_definition",
                                 "object_definition",
                                 "trait_definition",
                                 "enum_definition",
                                 "extension_definition",
                                 "type_definition",
                                 "function_definition",
                                 "function_declaration",
                                 "val_definition",
                                 "var_definition",
                                 "val_declaration",
                                 "var_declaration",
                                 "given_definition",
                                 "class_parameters",
                                 "class_parameter",
                                 "parameters",
                                 "parameter",
                                 "type_parameters",
                                 "extends_clause",
                                 "modifiers",
                                 "template_body",
                                 "enum_body",
                                 "with_template_body",
                                 "enum_case_definitions",
                                 "simple_enum_case",
                                 "full_enum_case",
                                 "identifier",
                                 "identifiers",
                                 "type_identifier",
                                 "stable_type_identifier",
                                 "stable_identifier",
                                 "generic_type",
                                 "lazy_parameter_type",
                                 "annotated_type",
                                 "compound_type",
                                 "projected_type",
                                 "field_expression",
                                 "call_expression",
                                 "generic_function",
                                 "instance_expression",
                                 "arguments",
                                 "type_arguments",
                                 "parenthesized_expression",
                                 "ascription_expression",
                                 "block",
                                 "indented_block",
                                 "comment",
                                 "block_comment",
                                 "lambda_expression",
                                 "binding",
                                 "bindings",
                                 "case_clause",
                                 "for_expression",
                                 "enumerators",
                                 "enumerator",
                                 "typed_pattern",
                                 "tuple_pattern",
                                 "capture_pattern",
                                 "case_class_pattern",
                                 "infix_pattern",
                                 "alternative_pattern",
                                 "self_type",
                                 "named_tuple_type"},
                                {"name", "alias", "path", "body", "type", "base", "selector", "value", "field",
                                 "function", "return_type", "pattern", "parameters", "type_arguments", "enumerators"});
}

TEST_F(ScalaReferencesTest, ResolvingReusesTheScopeTheFactsStored) {
    const testing::SourceProject project(kScalaProject);
    // Taken by reference, since the test later changes the memo that belongs to the tree; a copy
    // would leave the tree as it was and the last check would fail.
    auto& memo = project.tree("src/other/Plain.scala").memo();
    // Checked before the first query, which shows that the scope was stored while the project and
    // its facts were made and not by a resolve.
    ASSERT_TRUE(memo.contains("scala.scope"));
    // The control for the last check: with the untouched scope the same site does resolve, so a
    // later miss can only come from the change made in between.
    ASSERT_TRUE(project.definitionsAt("src/other/Plain.scala", "w.|save()"));
    // A scope kept in the memo is what the next resolve uses: without the
    // wildcard import the User of this file is found no more.
    ScalaScope scope = std::any_cast<ScalaScope>(memo.at("scala.scope"));
    // Both kinds of import have to go. Plain.scala names User in an explicit import and also
    // imports everything from com.acme.model, so with just one of them cleared the other could
    // still bind the name.
    scope.explicitImports.clear();
    scope.wildcards.clear();
    // any_cast to a plain value type returns a copy, so the emptied scope has to be put back under
    // the same key before it can have an effect.
    memo["scala.scope"] = scope;
    EXPECT_EQ(project.definitionsAt("src/other/Plain.scala", "w.|save()"), std::nullopt);
}

// A file of the largest parsed size made of one deep construct costs heap,
// never the stack.
TEST_F(ScalaReferencesTest, DeeplyNestedFilesNeitherOverflowNorFail) {
    const int depth = 100'000;
    const struct {
        const char* name;
        std::string source;
        std::string site;
        std::optional<Rows> rows = std::nullopt;
    } cases[] = {
        {"nested parentheses",
         "object M { val v = " + repeated("(\n", depth) + "new Foo()" + repeated(")\n", depth) + "\nv.go }\n", "v.|go"},
        // 90,000 levels: closing each on a line of its own keeps the grammar's
        // scanner linear, and 100,000 would pass the largest parsed size.
        {"nested classes", repeated("class A{\n", 90'000) + repeated("}\n", 90'000) + "\nobject B { A.go }\n",
         "{ |A.go", Rows{{"deep.scala", 1, "A"}}},
        {"a long selection chain", "object M { val v = a" + repeated("\n.b", depth) + "\nv.go }\n", "v.|go"},
        {"nested blocks",
         "object M { val v = " + repeated("{\n", depth) + "new Foo()" + repeated("}\n", depth) + "\nv.go }\n", "v.|go"},
    };
    for (const auto& c : cases) {
        // Traces the short name because the source itself can run to nearly a million characters.
        SCOPED_TRACE(c.name);
        // Declared inside the loop, so the project and the tree of one huge source are released
        // before the next is built.
        const testing::SourceProject project(testing::SourceProject::Files{{"deep.scala", c.source}});
        EXPECT_EQ(project.definitionsAt("deep.scala", c.site), c.rows);
    }
}

}  // namespace
}  // namespace tolvan
