#pragma once
// The syntax trees of the files go to definition was asked in lately, kept
// by their exact bytes within a memory budget (the least lately asked go
// first): asking again in an unchanged file reuses its tree and what the
// resolvers keep in the tree's memo (the file's names, bindings and types),
// so a question in a large file costs about what one in a small file does,
// in every language. A count of trees would not do: a question after one in
// another file would parse its file again as soon as a few were asked in
// between. A changed text, pack or root gets a tree of its own. Thread-safe; a
// tree is used by one question at a time through its entry's lock. For a
// question at an offset of a large file the language may give a tree of
// part of the text (the bodies away from the offset left out), kept for the
// questions outside what it left out (a question in another part reuses
// what that tree parsed); the whole text is then parsed on a thread of its
// own, once the question is answered, and its tree serves the file's later
// questions.

#include <cstddef>
#include <cstdint>
#include <future>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tolvan {

class SymbolWorld;
class SyntaxTree;
struct LanguagePack;

class ParsedTrees {
public:
    // What the kept trees may cost together, as `cost` estimates it (about
    // 25 to 40 times a file's bytes: some 25 source files of 100 KB,
    // or hundreds of small ones); the tree asked last is kept even when it
    // alone costs more.
    static constexpr std::size_t kBudgetBytes = 64u << 20;

    explicit ParsedTrees(std::size_t budgetBytes = kBudgetBytes) : budget_(budgetBytes) {}
    ParsedTrees(const ParsedTrees&) = delete;
    ParsedTrees& operator=(const ParsedTrees&) = delete;
    // Waits for the whole parses still running; those not started are dropped.
    ~ParsedTrees();
    // Starts the whole parses not started yet and waits for them all.
    void settle();
    // Starts the whole parses that questions on trees of part of a text
    // queued. The asker calls it once its question is answered: a parse
    // running beside the question would take a processor it may need (on
    // two, a question shared one with it for a scheduler's tick now and then).
    void parseQueued();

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
    // parsing them when no kept entry has them; with the offset of the
    // question, one whose tree holds that offset.
    std::shared_ptr<Entry> tree(const LanguagePack& pack, std::string_view scanKey, std::string_view path,
                                const std::string& text, std::string_view projectRoot,
                                std::optional<std::size_t> offset = std::nullopt);

    // The memory a kept tree of `text` holds, estimated: the text twice (the
    // key's copy and the tree's), its line starts, tree-sitter's nodes and
    // what the resolvers' memo keeps of the file, which grows with the text.
    static std::size_t cost(std::string_view text, const SyntaxTree* tree);
    // The kept trees' estimated cost together.
    std::size_t keptBytes() const;

private:
    struct Kept {
        std::string key;  // scan key, path and root
        std::string text;
        std::shared_ptr<Entry> entry;
        // The byte ranges the tree does not hold; empty for a whole tree.
        std::vector<std::pair<std::size_t, std::size_t>> blanked;
        std::size_t cost = 0;

        bool serves(std::optional<std::size_t> offset) const;
    };

    // Keeps a new entry, dropping the file's entries of other texts.
    void keep(std::string key, std::string_view text, std::shared_ptr<Entry> entry,
              std::vector<std::pair<std::size_t, std::size_t>> blanked);
    void keepLocked(std::string key, std::string_view text, std::shared_ptr<Entry> entry,
                    std::vector<std::pair<std::size_t, std::size_t>> blanked);
    // A whole parse queued, not started yet.
    struct Queued {
        const LanguagePack* pack = nullptr;
        std::string key;
        // Key, a NUL and the text: the one copy of the text the parse needs,
        // shared with wholePending_.
        std::shared_ptr<const std::string> pending;
        std::string path;
        std::string projectRoot;

        std::string_view text() const { return std::string_view(*pending).substr(key.size() + 1); }
    };
    void queueWhole(const LanguagePack& pack, const std::string& key, std::string_view path, std::string_view text,
                    std::string_view projectRoot);
    void startLocked(Queued queued);

    const std::size_t budget_;
    mutable std::mutex mutex_;
    // guarded by mutex_
    std::list<Kept> kept_;  // most recently asked first
    std::size_t keptBytes_ = 0;
    // Key and text of the whole parses queued or running.
    std::list<std::shared_ptr<const std::string>> wholePending_;
    std::vector<Queued> wholeQueued_;
    std::list<std::future<void>> wholeParses_;
};

}  // namespace tolvan
