/*
 * Checks where names, paths and directives in shell scripts lead, and which facts are recorded for
 * a script. Each test builds a small project of scripts, then asks for the definitions at a site,
 * a piece of script text with `|` at the cursor, or for the facts of one file. Definitions come
 * back as `path:line` text, empty when there are none. What a name may reach depends on the scopes
 * in the facts: a function's scope leads to its file, and a file leads on to the scripts it
 * sources. Scripts the grammar cannot parse and very deep ones are covered too.
 */
#include "TolvanSymbols/lang/shell/ShellReferences.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <tree_sitter/api.h>

#include "TolvanSymbols/syntax/CompiledPack.h"
#include "tests/TolvanSymbols/BuiltGrammars.h"
#include "tests/TolvanSymbols/lang/LangTestSupport.h"
#include "tests/TolvanSymbols/lang/ScriptProject.h"

namespace tolvan {
namespace {

const char* const kRun =
    "#!/bin/bash\n"                               // 1
    "source \"$(dirname \"$0\")/lib/util.sh\"\n"  // 2
    ". ./common.sh\n"                             // 3
    "NAME=app\n"                                  // 4
    "export PATH\n"                               // 5
    "build() {\n"                                 // 6
    "  local out=dist\n"                          // 7
    "  echo \"$out\" \"$NAME\"\n"                 // 8
    "  helper\n"                                  // 9
    "  shared_fn\n"                               // 10
    "  count=1\n"                                 // 11
    "}\n"                                         // 12
    "trap cleanup EXIT\n"                         // 13
    "cleanup() { rm -rf \"$out\"; }\n"            // 14
    "alias ll='ls -l'\n"                          // 15
    "ll\n"                                        // 16
    "sibling_fn\n"                                // 17
    "vendor_fn\n"                                 // 18
    "echo $HOME\n"                                // 19
    "cat <<EOF\n"                                 // 20
    "source ./never.sh\n"                         // 21
    "EOF\n";                                      // 22

class ShellReferencesTest : public ::testing::Test {
protected:
    // The one grammar serves scripts of several kinds, since the projects below also hold `.bats`
    // and `.zsh` files. Being a member, it is ready before a test body starts and outlives the
    // projects declared in it.
    testing::RegisteredGrammars grammars{"bash"};
};

TEST_F(ShellReferencesTest, GoesToFunctionsAndVariablesOfTheScriptAndWhatItSees) {
    // The files differ in how run.sh comes to see them. It sources util.sh and common.sh itself.
    // It does not source other.sh, which is seen because it lies in the same folder. That
    // neighbour sources v.sh, and this must not pass on to run.sh, so `vendor_fn` stays unresolved
    // although the project defines it.
    const testing::ScriptProject project("bash", {{"scripts/run.sh", kRun},
                                                  {"scripts/lib/util.sh", "helper() { :; }\n"},
                                                  {"scripts/common.sh", "shared_fn() { :; }\n"},
                                                  {"scripts/other.sh", "sibling_fn() { :; }\nsource ../vendor/v.sh\n"},
                                                  {"vendor/v.sh", "vendor_fn() { :; }\n"},
                                                  {"scripts/never.sh", "nothing=1\n"}});
    const struct {
        const char* site;
        const char* definitions;
    } cases[] = {
        {"\"$|out\" \"$NAME\"", "scripts/run.sh:7"},  // a local of the enclosing function
        {"\"$out\" \"$|NAME\"", "scripts/run.sh:4"},  // a file variable, through the function's scope
        {"  |helper", "scripts/lib/util.sh:1"},       // sourced through the script's own folder
        {"  |shared_fn", "scripts/common.sh:1"},
        {"  |count=1", "scripts/run.sh:11"},
        {"trap |cleanup EXIT", "scripts/run.sh:14"},
        {"\n|ll\n", "scripts/run.sh:15"},         // an alias
        {"|sibling_fn\n", "scripts/other.sh:1"},  // a script of the same folder
        {"|vendor_fn\n", ""},                     // only what a sibling sources: not seen
        {"$|HOME", ""},
        {"cleanup() { rm -rf \"$|out\"", ""},  // another function's local
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.site);
        EXPECT_EQ(project.definitions("scripts/run.sh", c.site), c.definitions);
    }
}

// A variable is what was last assigned to it before the place that reads
// it, in the statements around that place; a function called inside a
// function may be defined further down.
TEST_F(ShellReferencesTest, AVariableGoesToTheAssignmentItLastSees) {
    const testing::ScriptProject project("bash", {{"run.sh",
                                                   "#!/bin/bash\n"                                         // 1
                                                   "count=0\n"                                             // 2
                                                   "setup() {\n"                                           // 3
                                                   "  local dir=/tmp\n"                                    // 4
                                                   "  if [ -n \"$1\" ]; then\n"                            // 5
                                                   "    dir=$1\n"                                          // 6
                                                   "  fi\n"                                                // 7
                                                   "  echo \"$dir\" one\n"                                 // 8
                                                   "  dir=/var\n"                                          // 9
                                                   "  echo \"$dir\" two\n"                                 // 10
                                                   "}\n"                                                   // 11
                                                   "count=5\n"                                             // 12
                                                   "echo \"$count\" three\n"                               // 13
                                                   "for f in a b; do echo \"$f\"; done\n"                  // 14
                                                   "while read -r line; do echo \"$line\"; done < list\n"  // 15
                                                   "late_caller() { helper; }\n"                           // 16
                                                   "helper() { :; }\n"                                     // 17
                                                   "if true; then\n"                                       // 18
                                                   "  flag=1\n"                                            // 19
                                                   "fi\n"                                                  // 20
                                                   "echo \"$flag\" four\n"                                 // 21
                                                   "for ((i = 0; i < 3; i++)); do :; done\n"               // 22
                                                   ": \"${mode:=fast}\"\n"                                 // 23
                                                   "echo \"$mode\" five\n"}});                             // 24
    const struct {
        const char* site;
        const char* definitions;
    } cases[] = {
        {"\"$|dir\" one", "run.sh:4"},       // the assignment in the if block is not on the way
        {"\"$|dir\" two", "run.sh:9"},       // the later assignment, not the local
        {"|dir=/var", "run.sh:9"},           // an assignment is its own definition
        {"\"$|count\" three", "run.sh:12"},  // the last top-level assignment before it
        {"\"$|f\"", "run.sh:14"},            // a loop variable
        {"\"$|line\"", "run.sh:15"},         // what read fills
        {"{ |helper; }", "run.sh:17"},       // defined after the function that calls it
        {"\"$|flag\" four", "run.sh:19"},    // assigned only inside a block: any assignment
        {"; |i < 3", "run.sh:22"},           // an arithmetic for loop's variable
        {"\"$|mode\" five", "run.sh:23"},    // a default given by ${name:=value}
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.site);
        EXPECT_EQ(project.definitions("run.sh", c.site), c.definitions);
    }
}

TEST_F(ShellReferencesTest, SourcedPathsAndShellcheckDirectivesGoToTheFile) {
    // The paths meet in a few shared files so that each way of writing them can be compared. DIR
    // works out to `bin`, so `$DIR/../lib/log.sh` is `bin/../lib/log.sh` and folds to
    // `lib/log.sh`. The directive's `lib/log.sh` is counted from the root instead; counted from
    // the script's folder it would be `bin/lib/log.sh`, which does not exist.
    const testing::ScriptProject project("bash", {{"bin/deploy.sh",
                                                   "#!/bin/bash\n"
                                                   "DIR=\"$(cd \"$(dirname \"$0\")\" && pwd)\"\n"
                                                   "source \"$DIR/../lib/log.sh\"\n"
                                                   ". \"$(dirname \"$0\")/env.sh\"\n"
                                                   "# shellcheck source=lib/log.sh\n"
                                                   ". \"$LIB_HOME/log.sh\"\n"
                                                   "source ./missing.sh\n"
                                                   "source -- ../lib/log.sh\n"
                                                   "echo ../lib/log.sh\n"},
                                                  {"bin/env.sh", "ENV=1\n"},
                                                  {"lib/log.sh", "log() { :; }\n"},
                                                  {"test/a.bats", "load helpers\n"},
                                                  {"test/helpers.bash", "h() { :; }\n"}});
    const struct {
        const char* path;
        const char* site;
        const char* definitions;
    } cases[] = {
        {"bin/deploy.sh", "/../lib/lo|g.sh", "lib/log.sh:1"},    // behind a variable set to the script's folder
        {"bin/deploy.sh", "\"$|DIR/../lib", "bin/deploy.sh:2"},  // the variable, not the path
        {"bin/deploy.sh", "\"$(dirname \"$0\")/e|nv.sh", "bin/env.sh:1"},  // the script's own folder
        {"bin/deploy.sh", "source=lib/l|og.sh", "lib/log.sh:1"},           // a directive, from the root
        {"bin/deploy.sh", "# shell|check", ""},                            // the directive's word is no path
        {"bin/deploy.sh", "$LIB_HOME/lo|g.sh", "lib/log.sh:1"},            // behind a folder the script does not tell
        {"bin/deploy.sh", "./miss|ing.sh", ""},                            // no such file
        {"bin/deploy.sh", "source -- ../lib/lo|g.sh", "lib/log.sh:1"},     // after an option
        {"bin/deploy.sh", "echo ../lib/lo|g.sh", ""},                      // not a source command
        {"test/a.bats", "load hel|pers", "test/helpers.bash:1"},           // bats load tries ".bash" first
        {"bin/deploy.sh", "sou|rce -- ../lib", "lib/log.sh:1"},            // the command's own name
        {"bin/deploy.sh", "\"$LIB_H|OME/log.sh", "lib/log.sh:1"},          // a variable the script never sets
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.site);
        EXPECT_EQ(project.definitions(c.path, c.site), c.definitions);
    }
}

// A shellcheck directive above a source command says where the command
// leads, with the cursor on the command's name or on its path as on the
// directive: `source=` names the file (`/dev/null` none), `source-path=` the
// folder of a plain path, `disable=SC1091` that it is not followed. A
// directive above another command says nothing of this one.
TEST_F(ShellReferencesTest, ShellcheckDirectivesAboveASourceCommandLeadItsPath) {
    // Several commands here name a file that does exist, so that an empty answer can only come
    // from the directive. `./lib/log.sh` under `source=/dev/null` and `./lib/env.sh` under
    // `disable=SC1091` would both resolve on their own. The last directive names `lib/none.sh`,
    // which is not in the project, and the command must not fall back to its own `./lib/env.sh`.
    // In the combined directive, `disable=SC2034` does not stop the `source=` beside it from being
    // followed.
    const testing::ScriptProject project("bash", {{"entry.sh",
                                                   "#!/bin/bash\n"
                                                   "# shellcheck source=./startup/setup-stack.sh\n"
                                                   "source /usr/local/bin/setup-stack.sh\n"
                                                   "# shellcheck source=lib/log.sh\n"
                                                   "source \"$HOME/log.sh\" || exit 1\n"
                                                   "# shellcheck source=/dev/null\n"
                                                   ". ./lib/log.sh\n"
                                                   "# shellcheck disable=SC1091\n"
                                                   "source ./lib/env.sh\n"
                                                   "# shellcheck source-path=lib\n"
                                                   "source env.sh\n"
                                                   "# shellcheck source=lib/env.sh\n"
                                                   "echo before\n"
                                                   "source ./lib/log.sh\n"
                                                   "#shellcheck disable=SC2034 source=lib/env.sh\n"
                                                   "source \"$CONF\"\n"
                                                   "# shellcheck source=lib/none.sh\n"
                                                   "source ./lib/env.sh --quiet\n"},
                                                  {"startup/setup-stack.sh", "setup() { :; }\n"},
                                                  {"lib/log.sh", "log() { :; }\n"},
                                                  {"lib/env.sh", "ENV=1\n"}});
    // `source ./lib/env.sh` occurs twice in the script, so its two sites run on into the text that
    // follows, the next directive in one case and `--quiet` in the other. In the same way `echo
    // before` is part of a site to pick the command whose nearest directive belongs to echo: that
    // directive names lib/env.sh, and the answer is still lib/log.sh.
    const struct {
        const char* site;
        const char* definitions;
    } cases[] = {
        {"so|urce /usr/local", "startup/setup-stack.sh:1"},
        {"/usr/local/bin/setup-st|ack.sh", "startup/setup-stack.sh:1"},
        {"source=./startup/set|up", "startup/setup-stack.sh:1"},
        {"$HOME/lo|g.sh\" || exit", "lib/log.sh:1"},  // the first command of a list
        {". ./lib/lo|g.sh", ""},
        {"source ./lib/e|nv.sh\n# shellcheck source-path", ""},
        {"source e|nv.sh", "lib/env.sh:1"},
        {"echo before\nsource ./lib/lo|g.sh", "lib/log.sh:1"},
        {"\"$CO|NF\"", "lib/env.sh:1"},
        {"sou|rce \"$CONF\"", "lib/env.sh:1"},
        {"source ./lib/e|nv.sh --quiet", ""},  // the file the directive names is not there
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.site);
        EXPECT_EQ(project.definitions("entry.sh", c.site), c.definitions);
    }
}

// "(sh) file" supers, then "name kind line" of its members; scope types after.
std::string summary(const FileFacts& facts) {
    std::string out;
    for (const TypeFacts& t : facts.types) {
        // Folder entries are left out of the text because the test below checks the name of that
        // entry by itself.
        if (t.name.starts_with("(sh dir) ")) continue;
        out += t.name + " <";
        // A `?` marks a super that is not exact. `$SOMEWHERE/lib/y.sh` has a folder nobody can
        // tell, so it is written `lib/y.sh?`, while `./x.sh` has a known place and stays plain. A
        // super without a module would show up as a bare space.
        for (const TypeRef& s : t.supers) out += " " + s.module.value_or("") + (s.exact ? "" : "?");
        out += "\n";
        for (const MemberFacts& m : t.members) {
            nlohmann::json kind = m.kind;
            out += "  " + m.name + " " + kind.get<std::string>() + " " + std::to_string(m.line) + "\n";
        }
    }
    return out;
}

// The order and the gaps in the expected text matter as much as the entries. `load common` in
// `test` tries the suffix `.bash` in the script's folder and at the root, and only then the bare
// name in both. Sourcing the same file twice gives one super. In vars.sh functions and aliases
// come before variables; the top-level `local x` and the prefix in `X=1 make` are left out. Inside
// f, `a` is local and goes to the function's scope, while `b` becomes a variable of the file.
TEST_F(ShellReferencesTest, StatesFunctionsAliasesVariablesScopesAndSources) {
    const struct {
        const char* path;
        const char* source;
        const char* facts;
    } cases[] = {
        {"scripts/run.sh", "source $(dirname $0)/lib/util.sh\n. \"${BASH_SOURCE%/*}/env.sh\"\n",
         "(sh) run.sh < scripts/lib/util.sh scripts/env.sh\n"},
        {"test/a.bats", "load common\n", "(sh) a.bats < test/common.bash common.bash test/common common\n"},
        {"top.sh", "source ./common.sh\nsource ./common.sh\n", "(sh) top.sh < common.sh\n"},
        {"lib/x.sh",
         "source /etc/profile\nsource ~/.zshrc\nsource $DIR/*.sh\nsource ../../x.sh\nsource $SOMEWHERE/lib/y.sh\n"
         "source ./x.sh\n",
         "(sh) x.sh < lib/y.sh? x.sh\n"},
        {"bin/tool", "LIB=$(cd $(dirname $0) && pwd)/lib\nsource $LIB/a.sh\n",
         "(sh) tool < bin/lib/a.sh\n  LIB constant 1\n"},
        {"vars.sh",
         "local x=1\ndeclare y\nPATH=/usr/bin\nexport PATH\nf() { local a; a=1; b=2; }\nX=1 make\n"
         "alias ll='ls -l'\nalias -g G=y\nfor i in 1 2; do :; done\nexport E=1\n",
         "(sh) vars.sh <\n  f function 5\n  ll function 7\n  G function 8\n  y constant 2\n  PATH constant 3\n"
         "  b constant 5\n  i constant 9\n  E constant 10\n"
         "(sh fn) vars.sh:5 < vars.sh\n  a constant 5\n"},
        // zsh that the grammar cannot parse: definitions are read line by line
        {"z.zsh",
         "function a b {\n  print hi\n}\nname () {\n  :\n}\ncat <<-'EOF'\nfunction inside {\nsource ./in.sh\nEOF\n"
         "x=${(%):-%x}\nfunction late {\n",
         nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const testing::ScriptProject project("bash", {{c.path, c.source}});
        const FileFacts& facts = project.facts(c.path);
        // Both types[0], the script, and types[1], its folder, are read below, so a shorter list
        // has to end the test here.
        ASSERT_GE(facts.types.size(), 2u);
        // The folder is what stands before the last slash: `scripts/run.sh` gives `(sh dir)
        // scripts`. For `top.sh` rfind finds no slash, the length becomes 0, and the name ends
        // right after the space, which stands for the root.
        EXPECT_EQ(facts.types[1].name,
                  "(sh dir) " + std::string(c.path).substr(0, std::string(c.path).rfind('/') == std::string::npos
                                                                  ? 0
                                                                  : std::string(c.path).rfind('/')));
        // A null facts text marks the script that does not parse. Its members are checked one at a
        // time further down, not as a whole summary.
        if (c.facts) {
            EXPECT_EQ(summary(facts), c.facts);
            continue;
        }
        // Makes sure the script really has a syntax error. If the grammar came to accept it, the
        // checks below would pass through the ordinary path and say nothing about reading line by
        // line.
        ASSERT_TRUE(project.tree(c.path).root().hasError());
        std::string found;
        // The space after each line number closes the entry, so a search for `b:1 ` cannot be met
        // by an entry such as `b:12 `.
        for (const MemberFacts& m : facts.types[0].members) found += m.name + ":" + std::to_string(m.line) + " ";
        EXPECT_NE(found.find("b:1 "), std::string::npos) << found;
        EXPECT_NE(found.find("name:4 "), std::string::npos) << found;
        EXPECT_NE(found.find("late:12 "), std::string::npos) << found;
        EXPECT_EQ(found.find("inside"), std::string::npos) << found;
        EXPECT_TRUE(facts.types[0].supers.empty());
    }
}

TEST_F(ShellReferencesTest, TheGrammarHasEveryNodeTypeAndFieldTheResolverReads) {
    // Node types come first, then fields. The resolver finds them by name, so a name it begins to
    // read belongs here as well, or a grammar that drops it would just leave references
    // unresolved.
    testing::expectGrammarNames("bash",
                                {"function_definition", "variable_assignment", "declaration_command", "for_statement",
                                 "command", "command_name", "variable_name", "word"},
                                {"name", "body", "value", "variable", "argument"});
}

// Passing means coming back at all: a walk that recursed once per level could exhaust the stack on
// these scripts.
TEST_F(ShellReferencesTest, DeeplyNestedScriptsNeitherOverflowNorFail) {
    // At this depth the nested ifs take 17 characters per level, 14 to open and 3 to close, which
    // makes about 850,000 in all; the subshells take 4 per level.
    const int depth = 50'000;
    std::string nested;
    for (int i = 0; i < depth; ++i) nested += "if true; then\n";
    nested += "deep_fn\n";
    for (int i = 0; i < depth; ++i) nested += "fi\n";
    // The local is declared outside the subshells and read in the innermost one, so a search for
    // `v` has to climb through all 50,000 levels to reach the function that holds it.
    std::string subshells = "f() {\n  local v\n";
    for (int i = 0; i < depth; ++i) subshells += "(\n";
    subshells += "echo $v\n";
    for (int i = 0; i < depth; ++i) subshells += ")\n";
    subshells += "}\n";
    // Both tuples must have the same type to share one braced list. Deduction turns the names into
    // `const char*`, so their different lengths do not matter.
    for (const auto& [name, source, site] : {std::tuple{"nested if blocks", nested, std::string("|deep_fn")},
                                             std::tuple{"nested subshells", subshells, std::string("$|v\n")}}) {
        SCOPED_TRACE(name);
        const testing::ScriptProject project("bash", {{"deep.sh", source}});
        // Shows that facts were still recorded for so deep a tree. The definitions asked for next
        // are thrown away, since that call only has to return.
        EXPECT_FALSE(project.facts("deep.sh").types.empty());
        (void)project.definitions("deep.sh", site);
    }
}

}  // namespace
}  // namespace tolvan
