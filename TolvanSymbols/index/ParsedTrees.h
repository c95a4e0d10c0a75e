#pragma once
// The syntax trees of the last few files go to definition was asked in, kept
// by their exact bytes: asking again in an unchanged file reuses its tree and
// what the resolvers keep in the tree's memo (the file's names, bindings and
// types), so a question in a large file costs about what one in a small file
// does. A changed text, pack or root gets a tree of its own. Thread-safe; a
// tree is used by one question at a time through its entry's lock.

#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace tolvan {

class SymbolWorld;
class SyntaxTree;
struct LanguagePack;

class ParsedTrees {
public:
    static constexpr std::size_t kKept = 8;

    struct Entry {
        std::mutex mutex;
        // guarded by mutex
        std::shared_ptr<SyntaxTree> tree;  // none when the text cannot be parsed
        const SymbolWorld* world = nullptr;
        std::optional<std::int64_t> stamp;

        // Locked: forgets what the memo learned from another world (or another
        // state of it), since resolvers keep world lookups there too.
        void useWorldLocked(const SymbolWorld& current);
    };

    // The entry for these bytes of `path` parsed with `pack` in `projectRoot`,
    // parsing them when no kept entry has them.
    std::shared_ptr<Entry> tree(const LanguagePack& pack, std::string_view scanKey, std::string_view path,
                                std::string_view text, std::string_view projectRoot);

private:
    struct Kept {
        std::string key;   // scan key, path and root
        std::string text;
        std::shared_ptr<Entry> entry;
    };

    mutable std::mutex mutex_;
    // guarded by mutex_
    std::list<Kept> kept_;  // most recently asked first
};

}  // namespace tolvan
