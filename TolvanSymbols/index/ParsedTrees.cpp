#include "TolvanSymbols/index/ParsedTrees.h"

#include <algorithm>
#include <chrono>

#include <tree_sitter/api.h>

#include "TolvanSymbols/packs/LanguagePack.h"
#include "TolvanSymbols/resolve/ReferenceResolver.h"
#include "TolvanSymbols/resolve/SymbolWorld.h"
#include "TolvanSymbols/syntax/SyntaxTree.h"

namespace tolvan {

void ParsedTrees::Entry::useWorldLocked(const SymbolWorld& current) {
    const std::optional<std::int64_t> now = current.stamp();
    // A tree no question has used yet holds only what its resolver readied
    // without a world.
    if (tree && world && (world != &current || !now || stamp != now)) tree->clearMemo();
    world = &current;
    stamp = now;
}

bool ParsedTrees::Kept::serves(std::optional<std::size_t> offset) const {
    if (blanked.empty()) return true;
    if (!offset) return false;
    for (const auto& [begin, end] : blanked)
        if (*offset >= begin && *offset < end) return false;
    return true;
}

namespace {

std::shared_ptr<ParsedTrees::Entry> wholeEntry(const LanguagePack& pack, std::string_view text,
                                               std::string_view projectRoot) {
    auto entry = std::make_shared<ParsedTrees::Entry>();
    entry->tree = SyntaxTree::parse(std::string(text), pack);
    if (entry->tree && !entry->tree->projectRoot && !projectRoot.empty())
        entry->tree->projectRoot = std::string(projectRoot);
    return entry;
}

}  // namespace

ParsedTrees::~ParsedTrees() {
    {
        const std::lock_guard lock(mutex_);
        wholeQueued_.clear();
    }
    settle();
}

std::size_t ParsedTrees::cost(std::string_view text, const SyntaxTree* tree) {
    // Against the heap a file's tree and memo took after 40 questions in
    // the kit's large files, this comes within a quarter for most of its
    // languages (about 21 to 34 times the text) and for script modules of
    // plain functions; a typed test file's memo of types can take twice to
    // four times the estimate.
    constexpr std::size_t kNodeBytes = 100;
    constexpr std::size_t kMemoBytesPerByte = 4;
    std::size_t bytes = 2 * text.size() + kMemoBytesPerByte * text.size() + sizeof(Entry);
    if (tree) {
        bytes += tree->lineStarts().size() * sizeof(std::int64_t);
        bytes += kNodeBytes * ts_node_descendant_count(ts_tree_root_node(tree->raw()));
        // A tree read again past an error keeps its first reading and text too.
        if (const SyntaxTree* first = tree->firstReading())
            bytes += text.size() + kNodeBytes * ts_node_descendant_count(ts_tree_root_node(first->raw()));
    }
    return bytes;
}

std::size_t ParsedTrees::keptBytes() const {
    const std::lock_guard lock(mutex_);
    return keptBytes_;
}

void ParsedTrees::settle() {
    std::list<std::future<void>> running;
    {
        const std::lock_guard lock(mutex_);
        for (Queued& queued : wholeQueued_) startLocked(std::move(queued));
        wholeQueued_.clear();
        running.swap(wholeParses_);
    }
    for (std::future<void>& f : running) f.wait();
}

std::shared_ptr<ParsedTrees::Entry> ParsedTrees::tree(const LanguagePack& pack, std::string_view scanKey,
                                                      std::string_view path, const std::string& text,
                                                      std::string_view projectRoot, std::optional<std::size_t> offset) {
    std::string key;
    key.reserve(scanKey.size() + path.size() + projectRoot.size() + 2);
    key.append(scanKey).push_back('\0');
    key.append(path).push_back('\0');
    key.append(projectRoot);
    std::shared_ptr<Entry> previous;  // a tree of another part of the same text
    {
        const std::lock_guard lock(mutex_);
        for (auto it = kept_.begin(); it != kept_.end(); ++it) {
            if (it->key != key || it->text != text) continue;
            if (!it->serves(offset)) {
                if (!previous) previous = it->entry;
                continue;
            }
            kept_.splice(kept_.begin(), kept_, it);
            return kept_.front().entry;
        }
    }
    // Parsing takes the longest: done outside the lock, so questions in other
    // files do not wait. Two questions racing on one new text parse it twice
    // and keep one.
    std::vector<std::pair<std::size_t, std::size_t>> blanked;
    // What the previous part's tree holds of this one is reused.
    std::shared_ptr<SyntaxTree> before;
    if (previous) {
        const std::lock_guard lock(previous->mutex);
        before = previous->tree;
    }
    // A text too large to parse has no tree of any part either.
    if (offset && text.size() <= SyntaxTree::kMaxBytes && (pack.references || pack.focusedTree))
        if (std::shared_ptr<SyntaxTree> part =
                pack.references ? pack.references->focusedTree(text, *offset, pack, before.get(), blanked)
                                : pack.focusedTree(text, *offset, pack, before.get(), blanked)) {
            auto entry = std::make_shared<Entry>();
            entry->tree = std::move(part);
            if (!entry->tree->projectRoot && !projectRoot.empty()) entry->tree->projectRoot = std::string(projectRoot);
            keep(key, text, entry, std::move(blanked));
            queueWhole(pack, key, path, text, projectRoot);
            return entry;
        }
    std::shared_ptr<Entry> entry = wholeEntry(pack, text, projectRoot);
    keep(std::move(key), text, entry, {});
    return entry;
}

void ParsedTrees::keep(std::string key, std::string_view text, std::shared_ptr<Entry> entry,
                       std::vector<std::pair<std::size_t, std::size_t>> blanked) {
    const std::lock_guard lock(mutex_);
    keepLocked(std::move(key), text, std::move(entry), std::move(blanked));
}

void ParsedTrees::keepLocked(std::string key, std::string_view text, std::shared_ptr<Entry> entry,
                             std::vector<std::pair<std::size_t, std::size_t>> blanked) {
    // The file's older texts are of no more use; trees of other parts of
    // the same text are.
    for (auto it = kept_.begin(); it != kept_.end();) {
        if (it->key == key && it->text != text) {
            keptBytes_ -= it->cost;
            it = kept_.erase(it);
        } else {
            ++it;
        }
    }
    const std::size_t bytes = cost(text, entry->tree.get());
    kept_.push_front(Kept{std::move(key), std::string(text), std::move(entry), std::move(blanked), bytes});
    keptBytes_ += bytes;
    while (kept_.size() > 1 && keptBytes_ > budget_) {
        keptBytes_ -= kept_.back().cost;
        kept_.pop_back();
    }
}

void ParsedTrees::queueWhole(const LanguagePack& pack, const std::string& key, std::string_view path,
                             std::string_view text, std::string_view projectRoot) {
    const auto isThis = [&](const std::shared_ptr<const std::string>& p) {
        return p->size() == key.size() + 1 + text.size() && p->starts_with(key) && (*p)[key.size()] == '\0' &&
               std::string_view(*p).substr(key.size() + 1) == text;
    };
    {
        const std::lock_guard lock(mutex_);
        if (std::any_of(wholePending_.begin(), wholePending_.end(), isThis)) return;
    }
    // Copied outside the lock: questions in other files need not wait for it.
    auto made = std::make_shared<std::string>();
    made->reserve(key.size() + 1 + text.size());
    made->append(key).push_back('\0');
    made->append(text);
    std::shared_ptr<const std::string> pending = std::move(made);
    const std::lock_guard lock(mutex_);
    if (std::any_of(wholePending_.begin(), wholePending_.end(), isThis)) return;
    wholePending_.push_back(pending);
    wholeQueued_.push_back({&pack, key, std::move(pending), std::string(path), std::string(projectRoot)});
}

void ParsedTrees::parseQueued() {
    const std::lock_guard lock(mutex_);
    for (Queued& queued : wholeQueued_) startLocked(std::move(queued));
    wholeQueued_.clear();
}

void ParsedTrees::startLocked(Queued queued) {
    wholeParses_.remove_if(
        [](const std::future<void>& f) { return f.wait_for(std::chrono::seconds(0)) == std::future_status::ready; });
    wholeParses_.push_back(std::async(std::launch::async, [this, queued = std::move(queued)] {
        const LanguagePack& pack = *queued.pack;
        std::shared_ptr<Entry> entry = wholeEntry(pack, queued.text(), queued.projectRoot);
        // The question after this one should find the tree ready to use;
        // what cannot be readied here is left to that question, which then
        // meets the same error as it would have.
        const ReferenceResolver* resolver = entry->tree ? entry->tree->pack().references.get() : nullptr;
        try {
            if (resolver) resolver->prepare(*entry->tree, queued.path);
        } catch (...) {
            entry->tree->clearMemo();
        }
        const std::lock_guard lock(mutex_);
        wholePending_.remove(queued.pending);
        // Only while the file still has this text: a newer one keeps its place.
        const bool current = std::any_of(kept_.begin(), kept_.end(),
                                         [&](const Kept& k) { return k.key == queued.key && k.text == queued.text(); });
        if (current && entry->tree) keepLocked(queued.key, queued.text(), std::move(entry), {});
    }));
}

}  // namespace tolvan
