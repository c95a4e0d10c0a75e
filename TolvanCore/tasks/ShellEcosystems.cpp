/*
 * Turns the file names of one folder, plus the texts of some manifests, into shell commands. A
 * table ties manifest names to a lister function. scan walks that table in order, gives each
 * lister the text and the folder's names, stamps the ecosystem id on what comes back and drops
 * repeated commands. entries runs the same listers for a single manifest but keeps repeats. A full
 * scan starts with filesToRead, whose texts the caller loads and passes in; a manifest that needs
 * its text and has none is passed over.
 */
#include "TolvanCore/tasks/ShellEcosystems.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <utility>

#include "TolvanCore/tasks/JSONMembers.h"
#include "TolvanCore/tasks/ManifestReaders.h"
#include "TolvanCore/tasks/TaskText.h"

namespace tolvan {
namespace {

using Names = std::set<std::string>;
constexpr const char* kDot = " \u00B7 ";

// Builds each entry the listers return. The command must arrive already quoted for the shell,
// while the name stays raw for display. The ecosystem is left empty here because scan and entries
// fill it in from the table row.
ShellEntry task(std::string command, std::string name, std::string source, const std::string& file,
                std::optional<int> line = std::nullopt, std::optional<std::string> detail = std::nullopt) {
    return {std::move(command), std::move(name), std::move(source), file, line, std::move(detail), ""};
}

bool has(const Names& names, const char* name) { return names.count(name) != 0; }

// The lock file beside package.json picks the runner, and the first match wins: with both
// pnpm-lock.yaml and yarn.lock present, the commands start with "pnpm run". Without a known lock
// file it is npm.
std::vector<ShellEntry> listNpm(const std::string& file, std::string_view text, const Names& names) {
    const char* runner = has(names, "pnpm-lock.yaml")                        ? "pnpm"
                         : has(names, "yarn.lock")                           ? "yarn"
                         : has(names, "bun.lockb") || has(names, "bun.lock") ? "bun"
                                                                             : "npm";
    std::vector<ShellEntry> out;
    const auto members = JSONMembers::members("scripts", text);
    if (!members) return out;
    // All names are gathered before any is judged, since a hook may stand above or below the
    // script it belongs to.
    std::set<std::string> all;
    for (const auto& m : *members) all.insert(m.name);
    for (const auto& m : *members) {
        // A hook runs by itself around its script; listing it would run it twice.
        bool hook = false;
        // The prefix alone does not make a hook; the rest of the name must be a script too.
        // "pretest" is dropped when "test" exists, while "prepare" stays listed unless there is a
        // script called "pare".
        for (const char* prefix : {"pre", "post"}) {
            const std::string_view p(prefix);
            if (m.name.compare(0, p.size(), p) == 0 && all.count(m.name.substr(p.size()))) hook = true;
        }
        if (hook) continue;
        // The script's own body goes in as the detail, so the list can show what the name runs.
        out.push_back(task(std::string(runner) + " run " + shellQuoted(m.name), m.name, file + kDot + runner, file,
                           m.line, m.value));
    }
    return out;
}

std::vector<ShellEntry> listDeno(const std::string& file, std::string_view text, const Names&) {
    std::vector<ShellEntry> out;
    if (const auto members = JSONMembers::members("tasks", text))
        for (const auto& m : *members)
            out.push_back(
                task("deno task " + shellQuoted(m.name), m.name, file + kDot + "deno", file, m.line, m.value));
    return out;
}

std::vector<ShellEntry> listComposer(const std::string& file, std::string_view text, const Names&) {
    std::vector<ShellEntry> out;
    if (const auto members = JSONMembers::members("scripts", text))
        for (const auto& m : *members) {
            // Unlike the npm lister, this one drops the name on its prefix alone, with no check
            // for a matching script: "post-install-cmd" goes even though there is no "install-cmd"
            // entry.
            if (m.name.rfind("pre-", 0) == 0 || m.name.rfind("post-", 0) == 0) continue;
            out.push_back(task("composer " + shellQuoted(m.name), m.name, file, file, m.line, m.value));
        }
    return out;
}

// A fixed list that depends only on the file being there. The table marks this row as not reading,
// so scan passes an empty text, and the entries have no line.
std::vector<ShellEntry> listLaravel(const std::string& file, std::string_view, const Names&) {
    std::vector<ShellEntry> out;
    for (const char* sub : {"migrate:status", "test", "route:list"})
        out.push_back(task(std::string("php artisan ") + sub, sub, "artisan \u00B7 laravel", file));
    return out;
}

std::vector<ShellEntry> listMake(const std::string& file, std::string_view text, const Names&) {
    std::vector<ShellEntry> out;
    // The help text found for a target, where there is one, becomes the entry's detail.
    for (const auto& t : MakefileTargets::targets(text))
        out.push_back(task("make " + t.name, t.name, file, file, t.line, t.help));
    return out;
}

std::vector<ShellEntry> listJust(const std::string& file, std::string_view text, const Names&) {
    std::vector<ShellEntry> out;
    for (const auto& r : JustfileRecipes::recipes(text))
        out.push_back(task("just " + r.name, r.name, file, file, r.line));
    return out;
}

std::vector<ShellEntry> listTask(const std::string& file, std::string_view text, const Names&) {
    std::vector<ShellEntry> out;
    for (const auto& t : TaskfileTasks::tasks(text))
        out.push_back(task("task " + shellQuoted(t.name), t.name, file, file, t.line));
    return out;
}

// Tasks of a TOML table T: keys directly in it (dotted keys name one task by
// their first piece) and sub-tables [T.name].
void listTomlTable(const TOMLLines::Parsed& toml, const std::string& table, const std::string& runner,
                   const std::string& source, const std::string& file, std::set<std::string>& seen,
                   std::vector<ShellEntry>& out) {
    // Repeats are recognised by the whole command, not the bare name. The caller owns the set, so
    // a task given both as a key and as a sub-table is listed once, and the two runners of a
    // Python project can each list the same name.
    const auto add = [&](const std::string& name, int line) {
        std::string command = runner + " " + shellQuoted(name);
        if (seen.insert(command).second) out.push_back(task(std::move(command), name, source, file, line));
    };
    for (const auto& key : toml.keys) {
        // Names with a leading underscore are left out here and in the sub-table loop below, so
        // both spellings of a task follow one rule.
        if (key.table != table || key.key.rfind('_', 0) == 0) continue;
        std::string first = key.key;
        std::size_t start = 0;
        // Finds the first piece between dots that is not empty: "test.cmd" and "test.help" both
        // give "test", and the second is then dropped as a repeat. If no piece is found, the whole
        // key stays as the name.
        while (start <= key.key.size()) {
            std::size_t end = key.key.find('.', start);
            if (end == std::string::npos) end = key.key.size();
            if (end > start) {
                first = key.key.substr(start, end - start);
                break;
            }
            start = end + 1;
        }
        add(TOMLLines::unquoted(first), key.line);
    }
    // The trailing dot keeps the table itself and longer sibling names from matching. For the
    // table "tool.poe.tasks", the header "tool.poe.tasks.lint" gives "lint", while
    // "tool.poe.tasks.lint.env" leaves "lint.env", which has a dot and is skipped as a part of a
    // task.
    const std::string prefix = table + ".";
    for (const auto& header : toml.headers) {
        if (header.table.compare(0, prefix.size(), prefix) != 0) continue;
        const std::string rest = header.table.substr(prefix.size());
        if (rest.find('.') != std::string::npos || rest.rfind('_', 0) == 0) continue;
        add(rest, header.line);
    }
}

// Collects from several tables of one file, all sharing one set of seen commands. The order of the
// steps therefore matters: the earlier table supplies the source and line of a command that two of
// them produce.
std::vector<ShellEntry> listPython(const std::string& file, std::string_view text, const Names& names) {
    const TOMLLines::Parsed toml = TOMLLines::parse(text);
    std::vector<ShellEntry> out;
    std::set<std::string> seen;
    const auto add = [&](ShellEntry entry) {
        if (seen.insert(entry.command).second) out.push_back(std::move(entry));
    };
    listTomlTable(toml, "tool.poe.tasks", "poe", file + kDot + "poe", file, seen, out);
    listTomlTable(toml, "tool.pdm.scripts", "pdm run", file + kDot + "pdm", file, seen, out);
    // uv.lock outranks poetry.lock; with neither, the command runs bare. The script "serve"
    // becomes "uv run serve", "poetry run serve" or "serve".
    const std::string prefix = has(names, "uv.lock") ? "uv run " : has(names, "poetry.lock") ? "poetry run " : "";
    for (const auto& key : toml.keys)
        if (key.table == "project.scripts")
            add(task(prefix + shellQuoted(key.key), key.key, file + kDot + "scripts", file, key.line));
    // These entries use poetry whatever the lock file. In a folder with only poetry.lock, a script
    // also in project.scripts gives the same command and is dropped; with uv.lock the two commands
    // differ and both stay.
    for (const auto& key : toml.keys)
        if (key.table == "tool.poetry.scripts")
            add(task("poetry run " + shellQuoted(key.key), key.key, file + kDot + "scripts", file, key.line));
    // The line is kept apart from the flag because pytest.ini alone also earns an entry, which
    // then has no line in this manifest to point to.
    std::optional<int> pytestLine;
    bool pytest = false;
    for (const auto& header : toml.headers) {
        if (header.table == "tool.pytest.ini_options" || header.table == "tool.pytest") {
            pytestLine = header.line;
            pytest = true;
            break;
        }
    }
    if (pytest || has(names, "pytest.ini"))
        add(task(prefix + "pytest", "pytest", file + kDot + "pytest", file, pytestLine));
    return out;
}

std::vector<ShellEntry> listCargo(const std::string& file, std::string_view text, const Names&) {
    const TOMLLines::Parsed toml = TOMLLines::parse(text);
    // The package header serves twice: as the line of the build entry and as the condition for
    // "cargo run". A manifest without it, such as one that only describes a workspace, still gets
    // build and test.
    std::optional<int> packageLine;
    for (const auto& header : toml.headers) {
        if (header.table == "package") {
            packageLine = header.line;
            break;
        }
    }
    std::vector<ShellEntry> out;
    out.push_back(task("cargo build", "build", file, file, packageLine));
    out.push_back(task("cargo test", "test", file, file));
    if (packageLine) out.push_back(task("cargo run", "run", file, file));
    for (std::size_t h = 0; h < toml.headers.size(); ++h) {
        const auto& header = toml.headers[h];
        if (!header.array || header.table != "bin") continue;
        // The binary's keys lie before the next header of any kind.
        const int end = h + 1 < toml.headers.size() ? toml.headers[h + 1].line : std::numeric_limits<int>::max();
        for (const auto& key : toml.keys) {
            if (key.table != "bin" || key.key != "name" || key.line <= header.line || key.line >= end) continue;
            if (const auto name = TOMLLines::leadingString(key.value))
                out.push_back(task("cargo run --bin " + shellQuoted(*name), *name, file, file, key.line));
            // One name per block is enough, so the search ends here even when the value did not
            // yield a string.
            break;
        }
    }
    return out;
}

std::vector<ShellEntry> listGo(const std::string& file, std::string_view, const Names&) {
    std::vector<ShellEntry> out;
    for (const char* c : {"go test ./...", "go build ./...", "go vet ./..."}) out.push_back(task(c, c, "go.mod", file));
    return out;
}

std::vector<ShellEntry> listRuby(const std::string& file, std::string_view, const Names& names) {
    std::vector<ShellEntry> out;
    // Either spelling of the file counts, but only one entry is made. With no Rakefile and no sign
    // of rspec, the folder gets no Ruby entries at all.
    if (has(names, "Rakefile") || has(names, "rakefile"))
        out.push_back(task("bundle exec rake", "rake", "Gemfile \u00B7 ruby", file));
    if (has(names, ".rspec") || has(names, "spec"))
        out.push_back(task("bundle exec rspec", "rspec", "Gemfile \u00B7 ruby", file));
    return out;
}

std::vector<ShellEntry> listMix(const std::string& file, std::string_view, const Names&) {
    std::vector<ShellEntry> out;
    for (const char* c : {"mix test", "mix compile"}) out.push_back(task(c, c, "mix.exs", file));
    return out;
}

std::vector<ShellEntry> listGradle(const std::string& file, std::string_view, const Names& names) {
    // A wrapper script in the folder is preferred over the installed tool. The commands do not
    // name the build file, so a folder with both build.gradle and build.gradle.kts gives each
    // command twice, and scan keeps the first.
    const std::string runner = has(names, "gradlew") ? "./gradlew" : "gradle";
    std::vector<ShellEntry> out;
    for (const char* t : {"build", "test"}) out.push_back(task(runner + " " + t, t, file + kDot + "gradle", file));
    return out;
}

std::vector<ShellEntry> listMaven(const std::string& file, std::string_view, const Names& names) {
    const std::string runner = has(names, "mvnw") ? "./mvnw" : "mvn";
    std::vector<ShellEntry> out;
    for (const char* g : {"test", "package"}) out.push_back(task(runner + " " + g, g, "pom.xml \u00B7 maven", file));
    return out;
}

}  // namespace

// Built on first use and shared from then on; the language makes that first call safe across
// threads. A row's flag must be true if its lister looks at the text, or scan hands it an empty
// one. Rows without a title leave it empty.
const std::vector<ShellEcosystem>& ShellEcosystems::all() {
    static const std::vector<ShellEcosystem> table = {
        {"npm", {"package.json"}, true, listNpm, "npm Scripts"},
        {"deno", {"deno.json", "deno.jsonc"}, true, listDeno, "Deno Scripts"},
        {"composer", {"composer.json"}, true, listComposer, "Composer Scripts"},
        {"laravel", {"artisan"}, false, listLaravel, "Artisan"},
        {"make", {"Makefile", "makefile", "GNUmakefile"}, true, listMake, "Make Targets"},
        {"just", {"justfile", "Justfile", ".justfile"}, true, listJust, "Just Recipes"},
        {"task", {"Taskfile.yml", "Taskfile.yaml", "taskfile.yml", "taskfile.yaml"}, true, listTask, "Task Tasks"},
        {"python", {"pyproject.toml"}, true, listPython, "Python Scripts"},
        {"cargo", {"Cargo.toml"}, true, listCargo},
        {"go", {"go.mod"}, false, listGo},
        {"ruby", {"Gemfile"}, false, listRuby},
        {"mix", {"mix.exs"}, false, listMix},
        {"gradle", {"build.gradle", "build.gradle.kts"}, false, listGradle},
        {"maven", {"pom.xml"}, false, listMaven},
    };
    return table;
}

// Derived from the table, so a new row needs no second edit here. The set sorts the names, which
// loses the table's order.
const std::set<std::string>& ShellEcosystems::manifests() {
    static const std::set<std::string> names = [] {
        std::set<std::string> all;
        for (const ShellEcosystem& e : ShellEcosystems::all()) all.insert(e.manifests.begin(), e.manifests.end());
        return all;
    }();
    return names;
}

std::vector<std::string> ShellEcosystems::filesToRead(const std::set<std::string>& names) {
    std::vector<std::string> files;
    for (const ShellEcosystem& e : all())
        if (e.reads)
            for (const std::string& m : e.manifests)
                if (names.count(m)) files.push_back(m);
    return files;
}

// The names decide what is present and the texts only supply content, so a text whose name is
// missing from the set is ignored.
std::vector<ShellEntry> ShellEcosystems::scan(const std::map<std::string, std::string>& texts,
                                              const std::set<std::string>& names) {
    std::vector<ShellEntry> kept;
    std::set<std::string> commands;
    for (const ShellEcosystem& e : all()) {
        for (const std::string& manifest : e.manifests) {
            if (!names.count(manifest)) continue;
            std::string_view text;
            if (e.reads) {
                const auto it = texts.find(manifest);
                // A text of exactly 524288 bytes is still listed; one byte more and the manifest
                // is skipped, without affecting the others.
                if (it == texts.end() || it->second.size() > kMaxBytes) continue;
                text = it->second;
            }
            for (ShellEntry& entry : e.list(manifest, text, names)) {
                entry.ecosystem = e.id;
                // The set takes its own copy of the command before the entry is moved away, so
                // this order must hold.
                if (commands.insert(entry.command).second) kept.push_back(std::move(entry));
            }
        }
    }
    return kept;
}

std::vector<ShellEntry> ShellEcosystems::entries(const std::string& file, std::string_view text,
                                                 const std::set<std::string>& names) {
    std::vector<ShellEntry> out;
    // The limit applies before the table is consulted, so here it also covers manifests whose
    // listers ignore the text.
    if (text.size() > kMaxBytes) return out;
    for (const ShellEcosystem& e : all()) {
        // The name must equal a manifest name exactly, so a path with folders in it matches
        // nothing.
        if (std::find(e.manifests.begin(), e.manifests.end(), file) == e.manifests.end()) continue;
        for (ShellEntry& entry : e.list(file, text, names)) {
            entry.ecosystem = e.id;
            out.push_back(std::move(entry));
        }
    }
    return out;
}

// Empty text must be quoted, since otherwise the argument would vanish from the command. Malformed
// bytes reach the test as U+FFFD, which is no letter, so they force quotes too.
std::string shellQuoted(std::string_view text) {
    const bool plain = !text.empty() && forEachCodePoint(text, [](char32_t c, std::size_t) {
        return isLetterOrNumber(c) || std::u32string_view(U":-_./@+=,").find(c) != std::u32string_view::npos;
    });
    if (plain) return std::string(text);
    std::string quoted = "'";
    // Nothing can be escaped inside single quotes, so each one closes the string, adds an escaped
    // quote and reopens it: it's becomes 'it'\''s'. Going byte by byte is fine, as a quote byte
    // never occurs inside a longer UTF-8 sequence.
    for (const char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

}  // namespace tolvan
