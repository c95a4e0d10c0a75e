#pragma once
// Line readers of task manifests: Makefile targets, justfile recipes,
// Taskfile tasks and the tables and keys of a TOML file. Each reads only the
// shapes that matter for finding tasks, passes over every line it does not
// recognise and never fails. Lines are numbered from 1. Pure; any thread.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolvan {

struct MakefileTargets {
    struct Target {
        std::string name;
        int line = 0;
        std::optional<std::string> help;  // the text after "## " on the rule's line
        bool operator==(const Target&) const = default;
    };
    // In line order, each name once (at its first rule).
    static std::vector<Target> targets(std::string_view text);
};

struct JustfileRecipes {
    struct Recipe {
        std::string name;
        int line = 0;
        bool operator==(const Recipe&) const = default;
    };
    // The public recipes, in line order.
    static std::vector<Recipe> recipes(std::string_view text);
};

struct TaskfileTasks {
    struct Task {
        std::string name;
        int line = 0;
        bool operator==(const Task&) const = default;
    };
    // The tasks under the top-level "tasks:" that are not internal.
    static std::vector<Task> tasks(std::string_view text);
    // The task name a trimmed line declares, if any.
    static std::optional<std::string> taskName(std::string_view line);
};

struct TOMLLines {
    struct Header {
        std::string table;   // dotted
        bool array = false;  // [[...]]
        int line = 0;
        bool operator==(const Header&) const = default;
    };
    struct Key {
        std::string table;  // of the last header; empty before any
        std::string key;    // dotted keys stay whole
        int line = 0;
        std::string value;  // raw, trimmed
        bool operator==(const Key&) const = default;
    };
    struct Parsed {
        std::vector<Header> headers;
        std::vector<Key> keys;
    };

    // An unclosed multi-line string or array hides the rest of the file.
    static Parsed parse(std::string_view text);
    // One pair of matching surrounding quotes removed.
    static std::string unquoted(std::string_view text);
    // "[" minus "]" outside quoted strings, up to a "#".
    static int bracketDepth(std::string_view text);
    // The quoted string a value begins with (no escapes), or none.
    static std::optional<std::string> leadingString(std::string_view value);
};

}  // namespace tolvan
