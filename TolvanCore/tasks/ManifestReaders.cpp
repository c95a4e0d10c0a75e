/*
 * Finds tasks in manifests line by line, without a full grammar for any of the formats. Each
 * reader goes through the numbered lines once and carries a little state between them: a continued
 * line, a pending attribute, the indent of task names, or an open string or array. The order of
 * the checks in each loop matters, because a line's meaning depends on that state before its own
 * text is looked at. Finds are reported with the line they stand on.
 */
#include "TolvanCore/tasks/ManifestReaders.h"

#include <algorithm>
#include <set>

#include "TolvanCore/tasks/TaskText.h"
#include "TolvanCore/text/UnicodeText.h"

namespace tolvan {
namespace {

// The leading dot rules out special targets such as `.PHONY`; pattern rules like `%.o` and names
// built from variables like `$(BIN)` fail on their `%` and `$`.
bool qualifiesAsTarget(std::string_view name) {
    if (name.empty() || name.front() == '.' || name.front() == '-') return false;
    return forEachCodePoint(name, [](char32_t c, std::size_t) {
        return isLetterOrNumber(c) || c == '_' || c == '-' || c == '.' || c == '/';
    });
}

// Runs of spaces give no empty pieces. The pieces are views into `s` and must not outlive its
// text. A tab does not split, so it stays in a piece.
std::vector<std::string_view> splitAtSpaces(std::string_view s) {
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    while (start <= s.size()) {
        std::size_t end = s.find(' ', start);
        if (end == std::string_view::npos) end = s.size();
        if (end > start) pieces.push_back(s.substr(start, end - start));
        start = end + 1;
    }
    return pieces;
}

bool startsWithText(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

}  // namespace

std::vector<MakefileTargets::Target> MakefileTargets::targets(std::string_view text) {
    std::vector<Target> out;
    std::set<std::string> listed;
    bool continued = false;
    for (const NumberedLine& numbered : numberedLines(text)) {
        const std::string_view line = numbered.text;
        // Uses `continued` as the previous line left it; only then is it set for the next line.
        // That update must come before the skip, so a chain of several continued lines stays
        // skipped to its end.
        const bool skip =
            continued || line.empty() || line.front() == '\t' || line.front() == ' ' || line.front() == '#';
        continued = !line.empty() && line.back() == '\\';
        if (skip) continue;
        const std::size_t colon = line.find(':');
        if (colon == std::string_view::npos) continue;
        // Steps over further colons, so a double-colon rule `install:: all` is kept while both
        // assignment forms are dropped.
        std::size_t after = colon + 1;
        while (after < line.size() && line[after] == ':') ++after;
        if (after < line.size() && line[after] == '=') continue;  // := and ::=
        const std::vector<std::string_view> names = splitAtSpaces(line.substr(0, colon));
        // One unfit name rejects the whole line. `A = b:c` splits into `A`, `=` and `b`, and the
        // `=` shows it is no rule.
        if (names.empty() || !std::all_of(names.begin(), names.end(), qualifiesAsTarget)) continue;
        std::optional<std::string> help;
        if (const std::size_t mark = line.find("## "); mark != std::string_view::npos)
            help = std::string(trimBlanks(line.substr(mark + 3)));
        // A rule with several names gives one target for each, all with the same line and help.
        // `listed` drops names that an earlier rule, or this one, already gave.
        for (const std::string_view name : names)
            if (listed.insert(std::string(name)).second) out.push_back({std::string(name), numbered.number, help});
    }
    return out;
}

std::vector<JustfileRecipes::Recipe> JustfileRecipes::recipes(std::string_view text) {
    static const std::set<std::string_view> kReserved = {"set", "alias", "export", "import", "mod", "if", "else"};
    std::vector<Recipe> out;
    bool privateNext = false;
    for (const NumberedLine& numbered : numberedLines(text)) {
        std::string_view line = numbered.text;
        if (line.empty() || line.front() == ' ' || line.front() == '\t' || line.front() == '#') continue;
        if (line.front() == '[') {
            // The mark stays pending over further attribute lines, blank lines and comments, until
            // the next other line uses it up.
            if (line.find("private") != std::string_view::npos) privateNext = true;
            continue;
        }
        const bool hidden = privateNext;
        privateNext = false;
        // An `@` in front of a recipe name is not part of the name.
        if (line.front() == '@') line.remove_prefix(1);
        std::size_t nameEnd = 0;
        // Measures the leading run of name characters. `nameEnd` moves past each whole code point,
        // so a letter of several bytes is never cut.
        forEachCodePoint(line, [&](char32_t c, std::size_t at) {
            if (!isLetterOrNumber(c) && c != '_' && c != '-') return false;
            nameEnd = at + codePointAt(line, at).second;
            return true;
        });
        if (nameEnd == 0) continue;
        const std::string_view name = line.substr(0, nameEnd);
        const std::size_t colon = line.find(':');
        // Taking a one-character piece instead of indexing keeps this valid when the colon ends
        // the line. `name := value` is an assignment and is dropped.
        if (colon == std::string_view::npos || line.substr(colon + 1, 1) == "=") continue;
        const std::string_view head = line.substr(0, colon);
        // In `a="x:y"` the colon sits inside an assigned value: the head `a="x` has an equals sign
        // and no space. `build target="debug":` has a space, so it stays a recipe with a default
        // argument.
        if (head.find('=') != std::string_view::npos && head.find(' ') == std::string_view::npos) continue;
        if (kReserved.count(name)) continue;
        if (hidden || name.front() == '_') continue;
        out.push_back({std::string(name), numbered.number});
    }
    return out;
}

std::optional<std::string> TaskfileTasks::taskName(std::string_view line) {
    // A quoted name may hold colons itself: `"db:reset":` gives `db:reset`. The colon must follow
    // the closing quote directly.
    if (!line.empty() && (line.front() == '"' || line.front() == '\'')) {
        const std::size_t close = line.find(line.front(), 1);
        if (close == std::string_view::npos || line.substr(close + 1, 1) != ":") return std::nullopt;
        return std::string(line.substr(1, close - 1));
    }
    // Only a colon with a space after it splits here, so `db:reset:` passes on to the next check,
    // which removes just the last colon and gives `db:reset`.
    if (const std::size_t at = line.find(": "); at != std::string_view::npos) return std::string(line.substr(0, at));
    if (!line.empty() && line.back() == ':') return std::string(line.substr(0, line.size() - 1));
    std::string_view part = line.substr(0, line.find(" #"));
    if (!part.empty() && part.back() == ':') return std::string(part.substr(0, part.size() - 1));
    return std::nullopt;
}

std::vector<TaskfileTasks::Task> TaskfileTasks::tasks(std::string_view text) {
    std::vector<Task> out;
    bool inTasks = false;
    constexpr std::size_t kUnset = std::string_view::npos;
    std::size_t taskIndent = kUnset;
    for (const NumberedLine& numbered : numberedLines(text)) {
        const std::string_view t = trimBlanks(numbered.text);
        if (t.empty() || t.front() == '#') continue;
        std::size_t indent = 0;
        while (indent < numbered.text.size() && numbered.text[indent] == ' ') ++indent;
        // Any unindented key opens or closes the section, and the indent is forgotten so a later
        // section can use its own. Comments were passed over above and do not close it.
        if (indent == 0) {
            inTasks = startsWithText(t, "tasks:");
            taskIndent = kUnset;
            continue;
        }
        if (!inTasks) continue;
        // The first indented line under "tasks:" sets the level on which names are looked for, so
        // any indent width works.
        if (taskIndent == kUnset) taskIndent = indent;
        if (indent == taskIndent) {
            if (auto name = taskName(t)) out.push_back({std::move(*name), numbered.number});
        } else if (indent > taskIndent) {
            std::string squeezed(t);
            // Spaces are dropped so `internal:  true` matches as well. The last task added is
            // taken as the one this deeper line belongs to.
            std::erase(squeezed, ' ');
            if (squeezed == "internal:true" && !out.empty()) out.pop_back();
        }
    }
    return out;
}

std::string TOMLLines::unquoted(std::string_view text) {
    // The size check keeps a lone quote from counting as both the opening and the closing one.
    if (text.size() >= 2 && (text.front() == '"' || text.front() == '\'') && text.back() == text.front())
        return std::string(text.substr(1, text.size() - 2));
    return std::string(text);
}

// A quoted string is jumped over whole, so `["a]",` counts 1. The result can be negative: a line
// with just `]` gives -1, which `parse` adds to its running depth.
int TOMLLines::bracketDepth(std::string_view text) {
    int depth = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"' || c == '\'') {
            const std::size_t close = text.find(c, i + 1);
            if (close == std::string_view::npos) break;
            i = close;
        } else if (c == '[') {
            ++depth;
        } else if (c == ']') {
            --depth;
        } else if (c == '#') {
            break;
        }
    }
    return depth;
}

// Unlike `unquoted`, this ignores what follows the closing quote: `"x" # note` gives `x`.
std::optional<std::string> TOMLLines::leadingString(std::string_view value) {
    if (value.empty() || (value.front() != '"' && value.front() != '\'')) return std::nullopt;
    const std::size_t close = value.find(value.front(), 1);
    if (close == std::string_view::npos) return std::nullopt;
    return std::string(value.substr(1, close - 1));
}

TOMLLines::Parsed TOMLLines::parse(std::string_view text) {
    Parsed parsed;
    std::string table;
    int arrayDepth = 0;
    std::string_view closer;  // empty: no multi-line string is open
    for (const NumberedLine& numbered : numberedLines(text)) {
        const std::string_view t = trimBlanks(numbered.text);
        // Must be tested first, since text inside a multi-line string can look like a header, a
        // key or a bracket.
        if (!closer.empty()) {
            if (t.find(closer) != std::string_view::npos) closer = {};
            continue;
        }
        if (arrayDepth >= 1) {
            // After `a = [` the depth is 1; a line `"x",` adds 0 and `]` adds -1, so the line
            // after it is read normally again.
            arrayDepth += bracketDepth(t);
            continue;
        }
        if (t.empty() || t.front() == '#') continue;
        if (t.front() == '[') {
            const bool array = startsWithText(t, "[[");
            std::string_view rest = t;
            while (!rest.empty() && rest.front() == '[') rest.remove_prefix(1);
            const std::size_t close = rest.find(']');
            if (rest.empty() || close == std::string_view::npos) continue;
            std::string name;
            std::size_t start = 0;
            const std::string_view inside = rest.substr(0, close);
            // Rebuilds the name piece by piece to drop spaces and quotes around each part: `[ tool
            // . "x" ]` becomes `tool.x`.
            while (start <= inside.size()) {
                std::size_t end = inside.find('.', start);
                if (end == std::string_view::npos) end = inside.size();
                const std::string_view piece = inside.substr(start, end - start);
                if (!piece.empty()) {
                    if (!name.empty()) name += '.';
                    name += unquoted(trimBlanks(piece));
                }
                start = end + 1;
            }
            table = name;
            parsed.headers.push_back({name, array, numbered.number});
            continue;
        }
        const std::size_t equals = t.find('=');
        if (equals == std::string_view::npos) continue;
        const std::string_view value = trimBlanks(t.substr(equals + 1));
        // Recorded before it is known whether the value goes on, so a value over several lines
        // keeps only the text of its first.
        parsed.keys.push_back({table, unquoted(trimBlanks(t.substr(0, equals))), numbered.number, std::string(value)});
        bool awaiting = false;
        for (const std::string_view quotes : {std::string_view("\"\"\""), std::string_view("'''")}) {
            // A string that closes on its own line, as in `a = """x"""`, has the marks again after
            // the first three characters and opens nothing.
            if (startsWithText(value, quotes) && value.substr(3).find(quotes) == std::string_view::npos) {
                closer = quotes;
                awaiting = true;
                break;
            }
        }
        // An array closed on the same line counts 0, so the next line is read as usual.
        if (!awaiting && !value.empty() && value.front() == '[') arrayDepth = bracketDepth(value);
    }
    return parsed;
}

}  // namespace tolvan
