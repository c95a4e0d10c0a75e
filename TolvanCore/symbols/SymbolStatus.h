#pragma once
// The symbol indexing status of one file root. Every field but `indexed` has
// a default when its key is missing, so older and newer boxes read each other.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace tolvan {

// Wire-tolerant: an unknown phase reads as Idle.
enum class SymbolPhase {
    Idle,
    Walking,     // listing the root's files
    Loading,     // reading the saved index
    Indexing,    // scanning files
    Installing,  // installing language packs
};

struct SymbolStatus {
    using Phase = SymbolPhase;

    std::int64_t indexed = 0;  // files in the root's symbol table
    std::int64_t symbols = 0;
    std::vector<std::string> packs;               // packs whose grammars are available
    std::map<std::string, std::int64_t> missing;  // extension without a pack -> files with it
    bool ready = true;                            // false until the first build finished
    Phase phase = Phase::Idle;
    std::int64_t done = 0;  // progress of the current phase
    std::int64_t total = 0;
    std::vector<std::string> installing;  // sorted
    std::vector<std::string> suggested;   // in manifest order
    // The root holds C++ sources, so its `.h` headers are C++'s whichever
    // packs are installed: the window names and offers them as C++.
    bool cppHeaders = false;
    // Why the root's last build failed (the system refused a thread or
    // memory); none once a build succeeds. The index tries again later.
    std::optional<std::string> failure;

    bool operator==(const SymbolStatus&) const = default;
};

void to_json(nlohmann::json& j, SymbolPhase v);
void from_json(const nlohmann::json& j, SymbolPhase& v);
void to_json(nlohmann::json& j, const SymbolStatus& v);
void from_json(const nlohmann::json& j, SymbolStatus& v);

}  // namespace tolvan
