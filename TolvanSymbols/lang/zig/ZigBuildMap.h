#pragma once
// Which module names a Zig build script gives to which root source files:
// read with four patterns out of the nearest build.zig above a file. Parsed
// scripts are kept in one process-wide cache, keyed by the script's full path
// and checked against a hash of its bytes, so every file of a project shares
// one parse and an edited script is parsed again. The cache is bounded and
// guarded by its own lock, held only around the map access.

#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace tolvan {

class SymbolWorld;
class SyntaxTree;

struct ZigBuildMap {
    // Module name to the root-relative path of its root source file.
    std::map<std::string, std::string> modules;

    bool operator==(const ZigBuildMap&) const = default;

    static constexpr std::size_t kMaxCachedScripts = 256;

    // The map that applies to the root-relative folder `dir` of the tree's
    // file, kept in the tree's memo. With a world, only build scripts the
    // world lists are read; without a project root nothing is.
    static std::shared_ptr<const ZigBuildMap> of(const SyntaxTree& tree, std::string_view dir,
                                                 const SymbolWorld* world);
    // The modules a script in the root-relative folder `dir` declares.
    static std::map<std::string, std::string> parse(std::string_view source, std::string_view dir);
    // The parenthesised text that opens at `open`, quotes respected; "" when
    // it never closes.
    static std::string argumentSpan(std::string_view text, std::size_t open);
    // "." dropped and ".." folded; none when ".." would leave the root.
    static std::optional<std::string> normalizePath(std::string_view path);

    // How many parsed scripts the process keeps (for tests).
    static std::size_t cachedScripts();
};

}  // namespace tolvan
