/*
 * Checks how the manifests of a directory are turned into runnable shell commands. A scan takes
 * the texts of the files that were read and the names of the files present; names alone select
 * runners, such as a lock file choosing pnpm, and texts supply the individual tasks. The tests
 * cover the order and wording of the commands, the fields of an entry, the size cap, the lookup
 * for a single file and the quoting of task names.
 */
#include "TolvanCore/tasks/ShellEcosystems.h"

#include <gtest/gtest.h>

namespace tolvan {
namespace {

using Texts = std::map<std::string, std::string>;
using Names = std::set<std::string>;

// Keeps order and duplicates, so comparing its result also checks the sequence of the entries and
// that no command appears twice.
std::vector<std::string> commands(const std::vector<ShellEntry>& entries) {
    std::vector<std::string> out;
    for (const auto& e : entries) out.push_back(e.command);
    return out;
}

TEST(ShellEcosystems, ListsEveryEcosystemsTasks) {
    // With "build" present, "prebuild" and "postbuild" are left out, while "postinstall", which
    // has no "install" beside it, is listed. A script whose value is not a string still counts,
    // and the empty name must come out as ''.
    const char* pkg = R"({"scripts": {"build": "tsc", "prebuild": "x", "postbuild": "y", "postinstall": "z",
                          "lint fix": "eslint --fix", "it's": "q", "": "empty", "dev": {"cmd": 1}}})";
    const struct {
        const char* name;
        // Files and directories present, including ones that are never read as text: "spec",
        // "gradlew" and the lock files act as markers. Case matters, as "gemfile" is not taken for
        // "Gemfile".
        Names names;
        // Contents by file name. A named package.json without an entry here lists nothing, but it
        // does not keep the Makefile next to it from being read. Laravel, Go, Mix, Ruby, Gradle
        // and Maven give their commands from names alone.
        Texts texts;
        // Expected commands in scan order, each once: "make b" comes from Makefile and is not
        // repeated for GNUmakefile. In the Cargo case with three [[bin]] tables, the one without a
        // name adds no command. In the Python case, "build.cmd" and "build.help" fold into one
        // "poe build", and "_private" is left out.
        std::vector<std::string> commands;
    } cases[] = {
        {"npm, hooks left out",
         {"package.json"},
         {{"package.json", pkg}},
         {"npm run build", "npm run postinstall", "npm run 'lint fix'", "npm run 'it'\\''s'", "npm run ''",
          "npm run dev"}},
        {"pnpm wins over yarn",
         {"package.json", "pnpm-lock.yaml", "yarn.lock"},
         {{"package.json", R"({"scripts":{"t":"x"}})"}},
         {"pnpm run t"}},
        {"bun.lock", {"package.json", "bun.lock"}, {{"package.json", R"({"scripts":{"t":"x"}})"}}, {"bun run t"}},
        {"deno",
         {"deno.jsonc"},
         {{"deno.jsonc", "{ // c\n \"tasks\": {\"dev\": \"deno run x\", \"obj\": {}}}"}},
         {"deno task dev", "deno task obj"}},
        {"composer, event hooks left out",
         {"composer.json"},
         {{"composer.json",
           R"({"scripts": {"pre-install-cmd": "a", "post-update-cmd": "b", "prepare": "c", "test": "d"}})"}},
         {"composer prepare", "composer test"}},
        {"laravel", {"artisan"}, {}, {"php artisan migrate:status", "php artisan test", "php artisan route:list"}},
        {"make and just",
         {"Makefile", "justfile"},
         {{"Makefile", "all: b\n"}, {"justfile", "check:\n"}},
         {"make all", "just check"}},
        {"Makefile before GNUmakefile, new commands only",
         {"Makefile", "GNUmakefile"},
         {{"Makefile", "a:\nb:\n"}, {"GNUmakefile", "b:\nc:\n"}},
         {"make a", "make b", "make c"}},
        {"taskfile",
         {"Taskfile.yml"},
         {{"Taskfile.yml", "tasks:\n  build:\n  my task:\n"}},
         {"task build", "task 'my task'"}},
        {"python with uv",
         {"pyproject.toml", "uv.lock"},
         {{"pyproject.toml",
           "[project.scripts]\nserve = \"app:main\"\n[tool.poe.tasks]\nbuild.cmd = \"x\"\nbuild.help = \"y\"\n_private "
           "= "
           "\"z\"\n[tool.poe.tasks.lint]\ncmd = \"ruff\"\n[tool.pdm.scripts]\nstart = "
           "\"x\"\n[tool.poetry.scripts]\ncli = "
           "\"a:b\"\n[tool.pytest.ini_options]\naddopts = \"-q\"\n"}},
         {"poe build", "poe lint", "pdm run start", "uv run serve", "poetry run cli", "uv run pytest"}},
        {"python with poetry.lock and pytest.ini",
         {"pyproject.toml", "poetry.lock", "pytest.ini"},
         {{"pyproject.toml", "[project.scripts]\nserve = \"app:main\"\n"}},
         {"poetry run serve", "poetry run pytest"}},
        {"python bare",
         {"pyproject.toml"},
         {{"pyproject.toml", "[project.scripts]\nserve = \"x\"\n[tool.pytest]\n"}},
         {"serve", "pytest"}},
        {"cargo workspace",
         {"Cargo.toml"},
         {{"Cargo.toml", "[workspace]\nmembers = [\"a\"]\n"}},
         {"cargo build", "cargo test"}},
        {"cargo package with binaries",
         {"Cargo.toml"},
         {{"Cargo.toml",
           "[package]\nname = \"p\"\n[[bin]]\nname = \"one\"\n[[bin]]\npath = \"x\"\n[[bin]]\nname = 'two'\n"}},
         {"cargo build", "cargo test", "cargo run", "cargo run --bin one", "cargo run --bin two"}},
        {"go, mix",
         {"go.mod", "mix.exs"},
         {},
         {"go test ./...", "go build ./...", "go vet ./...", "mix test", "mix compile"}},
        {"ruby needs a marker", {"Gemfile"}, {}, {}},
        {"ruby with both", {"Gemfile", "spec", "Rakefile"}, {}, {"bundle exec rake", "bundle exec rspec"}},
        {"gradle and maven wrappers",
         {"build.gradle.kts", "gradlew", "pom.xml", "mvnw"},
         {},
         {"./gradlew build", "./gradlew test", "./mvnw test", "./mvnw package"}},
        {"maven without wrapper", {"pom.xml"}, {}, {"mvn test", "mvn package"}},
        {"a manifest without its text", {"package.json", "Makefile"}, {{"Makefile", "x:\n"}}, {"make x"}},
        {"a lower-case gemfile is not a manifest", {"gemfile", "spec"}, {}, {}},
        {"nothing", {}, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(commands(ShellEcosystems::scan(c.texts, c.names)), c.commands);
    }
}

// Follows one entry through its fields: command, name, the label for its source, file, line,
// detail and ecosystem. The ecosystem stays "npm" even though yarn.lock makes the command start
// with "yarn run".
TEST(ShellEcosystems, EntriesCarryTheirFields) {
    const Names names = {"package.json", "yarn.lock", "Makefile", "Cargo.toml"};
    const Texts texts = {{"package.json", "{\n\"scripts\": {\n\"build\": \"tsc\",\n\"o\": 1}}"},
                         {"Makefile", "build: ## Compile\n"},
                         {"Cargo.toml", "\n[package]\n"}};
    const auto entries = ShellEcosystems::scan(texts, names);
    // ASSERT ends the test on a wrong count, because the indexing below would otherwise read past
    // the end. The six are two yarn scripts, one make target and the Cargo commands build, test
    // and run.
    ASSERT_EQ(entries.size(), 6u);
    EXPECT_EQ(entries[0],
              (ShellEntry{"yarn run build", "build", "package.json \u00B7 yarn", "package.json", 3, "tsc", "npm"}));
    // The script "o" has the number 1 as its value, so there is no text to show as detail.
    EXPECT_EQ(entries[1].detail, std::nullopt);
    EXPECT_EQ(entries[2], (ShellEntry{"make build", "build", "Makefile", "Makefile", 1, "Compile", "make"}));
    EXPECT_EQ(entries[3], (ShellEntry{"cargo build", "build", "Cargo.toml", "Cargo.toml", 2, std::nullopt, "cargo"}));
    // Files whose entries need no text, here Gemfile and go.mod, are left out. The result follows
    // the order of the ecosystems and not that of the names passed in.
    EXPECT_EQ(ShellEcosystems::filesToRead({"Gemfile", "justfile", "package.json", "go.mod", "Makefile"}),
              (std::vector<std::string>{"package.json", "Makefile", "justfile"}));
    // This count and the next must be changed together with the lists when a manifest or an
    // ecosystem is added.
    EXPECT_EQ(ShellEcosystems::manifests().size(), 23u);
    EXPECT_EQ(ShellEcosystems::all().size(), 14u);
}

// The padding is made of spaces after the closing brace, so the JSON means the same at either size
// and the length alone decides.
TEST(ShellEcosystems, ManifestsOverTheCapAreNotListed) {
    const std::string head = R"({"scripts": {"t": "x"}})";
    std::string atCap = head + std::string(ShellEcosystems::kMaxBytes - head.size(), ' ');
    const Names names = {"package.json", "Makefile"};
    EXPECT_EQ(commands(ShellEcosystems::scan({{"package.json", atCap}, {"Makefile", "m:\n"}}, names)),
              (std::vector<std::string>{"npm run t", "make m"}));
    // A text of exactly kMaxBytes is accepted; this one extra byte removes the package.json
    // commands, while the Makefile is still listed.
    atCap += ' ';
    EXPECT_EQ(commands(ShellEcosystems::scan({{"package.json", atCap}, {"Makefile", "m:\n"}}, names)),
              (std::vector<std::string>{"make m"}));
    EXPECT_TRUE(ShellEcosystems::entries("package.json", atCap, names).empty());
}

// Asks for a single file. The Go commands come from the mere presence of go.mod and so carry no
// line, while Makefile entries work even with an empty set of names.
TEST(ShellEcosystems, OneFileListsEveryEntryOfItsEcosystem) {
    const auto goEntries = ShellEcosystems::entries("go.mod", "module x\n", {"go.mod"});
    ASSERT_EQ(goEntries.size(), 3u);
    EXPECT_EQ(goEntries[0].line, std::nullopt);
    EXPECT_EQ(goEntries[0].ecosystem, "go");
    const auto make = ShellEcosystems::entries("Makefile", "a:\na:\nb:\n", {});
    EXPECT_EQ(commands(make), (std::vector<std::string>{"make a", "make b"}));
    EXPECT_EQ(make[1].line, 3);
}

// Non-ASCII letters and signs such as : @ + = , need no quotes, but a space or $ does. A single
// quote cannot stand inside single quotes, so it's closes the quoted part, adds \' and opens a new
// one. The empty string becomes '' so that it remains an argument.
TEST(ShellQuoted, QuotesOnlyWhatAShellWouldSplit) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"build:prod", "build:prod"},       {"lint fix", "'lint fix'"}, {"it's", "'it'\\''s'"},         {"", "''"},
        {"\u00E9t\u00E9", "\u00E9t\u00E9"}, {"a$b", "'a$b'"},           {"x@1.2+y=z,w", "x@1.2+y=z,w"},
    };
    for (const auto& c : cases) EXPECT_EQ(shellQuoted(c.in), c.out) << c.in;
}

}  // namespace
}  // namespace tolvan
