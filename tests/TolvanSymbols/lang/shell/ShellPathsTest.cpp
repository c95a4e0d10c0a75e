/*
 * Checks the text-level helpers for shell scripts, which need no grammar or project. ShellPaths
 * turns the argument of a source command into candidate paths relative to the root, and then into
 * type references. ShellLines reads heredoc delimiters and function names from a single line.
 */
#include "TolvanSymbols/lang/shell/ShellPaths.h"

#include <gtest/gtest.h>

#include "TolvanSymbols/lang/shell/ShellLines.h"

namespace tolvan {
namespace {

std::string target(std::string_view text, std::string_view folder,
                   const std::map<std::string, std::string>& folders = {}) {
    const auto t = ShellPaths::sourceTarget(text, folder, folders);
    if (!t) return "none";
    if (t->unanchored) return "*/" + *t->unanchored;
    std::string out;
    for (const std::string& c : t->candidates) out += "[" + c + "]";
    return out;
}

// Dots are folded against the script's folder. `scripts/../fixtures/a.bash` becomes
// `fixtures/a.bash`, while `../../x.sh` climbs above the root and has no target. `./common.sh` is
// tried in the script's folder and then at the root; for a script at the root both are the same
// path and just one is kept.
TEST(ShellPaths, SourceArgumentsEvaluateToRootRelativePaths) {
    const struct {
        const char* text;
        const char* folder;
        const char* variable;  // SOMEWHERE's folder, when set
        const char* expected;
    } cases[] = {
        {"$(dirname $0)/lib/util.sh", "scripts", nullptr, "[scripts/lib/util.sh]"},
        {"\"$(dirname \"$0\")/lib/util.sh\"", "scripts", nullptr, "[scripts/lib/util.sh]"},
        {"${BASH_SOURCE%/*}/env.sh", "scripts", nullptr, "[scripts/env.sh]"},
        {"$BATS_TEST_DIRNAME/../fixtures/a.bash", "scripts", nullptr, "[fixtures/a.bash]"},
        {"${0:h}/z.zsh", "scripts", nullptr, "[scripts/z.zsh]"},
        {"./common.sh", "scripts", nullptr, "[scripts/common.sh][common.sh]"},
        {"./common.sh", "", nullptr, "[common.sh]"},
        {"/etc/profile", "scripts", nullptr, "none"},
        {"~/.zshrc", "scripts", nullptr, "none"},
        {"$DIR/*.sh", "scripts", nullptr, "none"},
        {"$DIR", "scripts", nullptr, "none"},
        {"../../x.sh", "scripts", nullptr, "none"},
        {"$SOMEWHERE/lib/x.sh", "scripts", nullptr, "*/lib/x.sh"},
        {"$SOMEWHERE/lib/x.sh", "scripts", "tools", "[tools/lib/x.sh]"},
        {"${SOMEWHERE}/x.sh", "scripts", "tools", "[tools/x.sh]"},
        {"$(cd $(dirname $0) && pwd)/lib", "scripts", nullptr, "[scripts/lib]"},
        {"$(pwd)/x.sh", "scripts", nullptr, "*/x.sh"},
        {"$(dirname $0)", "", nullptr, "[]"},
        {"$VARsuffix.sh", "scripts", nullptr, "none"},
        {"$(unclosed/x.sh", "scripts", nullptr, "none"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::map<std::string, std::string> folders;
        if (c.variable) folders["SOMEWHERE"] = c.variable;
        EXPECT_EQ(target(c.text, c.folder, folders), c.expected);
    }
}

TEST(ShellPaths, LoadTriesTheBashSuffixFirst) {
    const ShellPaths::SourceTarget t{{"test/common", "common"}, {}};
    const auto refs = ShellPaths::sourceRefs(t, ".bash");
    // One reference per candidate, in candidate order. The assertion guards the indexing below it.
    ASSERT_EQ(refs.size(), 2u);
    EXPECT_EQ(refs[0], (TypeRef{.name = "(sh) common.bash", .module = "test/common.bash", .exact = true}));
    EXPECT_EQ(refs[1].module, "common.bash");
    EXPECT_EQ(ShellPaths::sourceCommands().at("load"), (std::vector<std::string>{".bash", ""}));
}

// A here-string `<<<` has no delimiter, and neither has an unquoted `$b`.
TEST(ShellLines, HeredocsAndFunctionDefinitionsAreReadFromOneLine) {
    const struct {
        const char* line;
        std::optional<std::string> delimiter;
    } heredocs[] = {
        {"cat <<EOF", "EOF"},
        {"cat <<-'EOF'", "EOF"},
        {"cat << \"END_1\"", "END_1"},
        {"x=$(cat <<~ DATA)", "DATA"},
        {"grep x <<< \"$y\"", std::nullopt},
        {"a << $b", std::nullopt},
        {"echo plain", std::nullopt},
    };
    for (const auto& h : heredocs) {
        SCOPED_TRACE(h.line);
        EXPECT_EQ(ShellLines::heredocDelimiter(h.line), h.delimiter);
    }
    // The keyword form may name several functions at once, as `function a b {` does. `functional()
    // {` guards against taking a mere prefix for the keyword, and `foo() echo` has no body that
    // opens on the line.
    const struct {
        const char* line;
        std::vector<std::string> names;
    } functions[] = {
        {"function foo {", {"foo"}},
        {"function foo() {", {"foo"}},
        {"function foo", {"foo"}},
        {"  function foo ( ) # note", {"foo"}},
        {"function a b {", {"a", "b"}},
        {"function foo bar", {"foo", "bar"}},
        {"function\tfoo {", {"foo"}},
        {"foo() {", {"foo"}},
        {"foo () {", {"foo"}},
        {"foo ( ) (", {"foo"}},
        {"foo()", {"foo"}},
        {"foo() # body follows", {"foo"}},
        {"my.lib:run-2+() {", {"my.lib:run-2+"}},
        {"functional() {", {"functional"}},
        {"2fast() {", {}},
        {"foo() echo", {}},
        {"echo foo", {}},
        {"foo=(a b)", {}},
    };
    for (const auto& f : functions) {
        SCOPED_TRACE(f.line);
        EXPECT_EQ(ShellLines::definedFunctions(f.line), f.names);
    }
}

}  // namespace
}  // namespace tolvan
