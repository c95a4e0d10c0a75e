#pragma once
// What a repository's whole git configuration says that matters for running
// git safely: the settings of the kinds GitConfigKind names, where each comes
// from, the files the result depends on and the conditions of conditional
// includes. Answers which drivers the repository sets itself (and their
// fingerprint, which the user may trust), which overrides neutralise its
// risky settings for one run, and whether it is a partial clone. Plain
// value; every member but load and realCheckoutOf is pure.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "TolvanDaemon/git/GitConfigKind.h"

namespace tolvan {

struct GitConfigScan {
    // The most of a configuration listing kept from one git run.
    static constexpr std::int64_t kListingMaxBytes = 4ll << 20;

    struct Entry {
        std::string scope;                           // "system", "global", "local", "worktree" or "command"
        std::string key;                             // as git lists it
        std::string value;                           // empty for a key listed without a value
        GitConfigKind kind = GitConfigKind::Driver;  // never Include
        bool operator==(const Entry&) const = default;
    };

    // One configuration pair handed to git for one run, read after every
    // file so it replaces the repository's value.
    struct Override {
        std::string key;
        std::string value;
        bool operator==(const Override&) const = default;
    };

    std::vector<Entry> entries;               // in listing order
    std::vector<std::string> files;           // absolute, without repeats
    std::vector<std::string> repoIncludes;    // files included by local, worktree or command scope
    bool located = false;                     // git named the git and common directories
    std::vector<std::string> conditions;      // of "includeIf.<condition>.path", as written
    std::optional<std::string> realCheckout;  // when a condition depends on where the checkout lies

    bool operator==(const GitConfigScan&) const = default;

    // Reads the output of "config -z --show-scope --show-origin --list" run
    // in `repo`. Never fails; bytes that are not UTF-8 are replaced.
    static GitConfigScan parse(std::string_view listing, const std::string& repo);

    // Lists and locates the repository's configuration with git (two runs
    // through a scanning runner). Throws the listing run's DaemonError.
    static GitConfigScan load(const std::string& repo);

    // Where the checkout really lies, links resolved: what realCheckout
    // records. None when the path does not resolve.
    static std::optional<std::string> realCheckoutOf(const std::string& repo);

    // The driver entries of scope "local" or "worktree", in order.
    std::vector<Entry> localDrivers() const;

    // SHA-256 over the local drivers as lower-case hex; empty without any.
    std::string driverFingerprint() const;

    // The pairs that neutralise the repository's own risky settings, the
    // drivers left in place when `trusting` equals the fingerprint.
    std::vector<Override> overrides(const std::optional<std::string>& trusting) const;

    // The first fixed key of scope "local" or "worktree".
    std::optional<std::string> repoFixedKey() const;

    bool isPartialClone() const;

    // Whether the cache may keep this scan: located, and every condition of
    // a kind whose inputs the cache stamps.
    bool cacheable() const;

    static bool isRepoScope(std::string_view scope) { return scope == "local" || scope == "worktree"; }

    // A path as git's configuration names it: a leading "~" is the home
    // folder, an absolute path stays, anything else is taken below `base`
    // and standardised.
    static std::string resolvePath(std::string_view path, const std::string& base);
};

}  // namespace tolvan
