#pragma once
// How a TypeScript or JavaScript import specifier names a module: relative
// paths, the aliases of the nearest tsconfig.json or jsconfig.json, framework
// shorthands and bare package names. Config files are the only thing read
// from disk; each is parsed once per modification date and kept in a
// process-wide cache behind its own lock. Everything else is a pure function.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "TolvanSymbols/facts/FileFacts.h"

namespace tolvan {

struct TSPaths {
    // (pattern, targets), longest pattern first; targets are root-relative
    // and may hold "*".
    std::vector<std::pair<std::string, std::vector<std::string>>> aliases;
    // compilerOptions.customConditions: the conditions a package's "exports"
    // is read with besides TypeScript's own.
    std::vector<std::string> conditions;

    bool operator==(const TSPaths&) const = default;

    // The aliases and conditions of the config nearest to the root-relative `path`, searched
    // from its folder up to the root; none without a root or a config.
    static std::optional<TSPaths> nearest(const std::optional<std::string>& root, std::string_view path);
    // Reads the root-relative `config` under the absolute `root`, following
    // "extends" at most three steps.
    static std::optional<TSPaths> load(const std::string& root, const std::string& config, int depth);

    // The reference to `member` of the module `specifier` names, written in
    // the root-relative file `path`. Mapped modules are exact and within.
    static TypeRef module(std::string_view member, std::string_view specifier, std::string_view path,
                          const std::optional<TSPaths>& paths);
    static TypeRef fileModule(std::string_view member, std::string_view path);
    // The root-relative path a bare specifier maps to.
    std::optional<std::string> match(std::string_view specifier) const;

    // "." parts dropped, ".." folded where a part is left to fold; never a
    // leading "/".
    static std::string normalize(std::string_view path);
    static std::string stripExtension(std::string_view path);
    // JSON with comments and trailing commas, made plain.
    static std::string stripComments(std::string_view json);
};

}  // namespace tolvan
