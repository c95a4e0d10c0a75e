#pragma once
// The kinds of git setting that matter for running git safely on behalf of
// another device: settings that run programs (driver), reach the network in
// their own way (network), hand out credentials (credential), rewrite where
// git talks to and cannot be neutralised (fixed), fetch on a read
// (promisor), or pull in more configuration (include). Pure.

#include <optional>
#include <string_view>

namespace tolvan {

enum class GitConfigKind { Driver, Network, Credential, Fixed, Promisor, Include };

// The kind of a configuration key, compared lower-cased; none for every key
// that does not matter (and for a key without ".").
std::optional<GitConfigKind> classifyGitConfigKey(std::string_view key);

}  // namespace tolvan
