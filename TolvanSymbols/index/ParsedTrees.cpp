#include "TolvanSymbols/index/ParsedTrees.h"

#include "TolvanSymbols/resolve/SymbolWorld.h"
#include "TolvanSymbols/syntax/SyntaxTree.h"

namespace tolvan {

void ParsedTrees::Entry::useWorldLocked(const SymbolWorld& current) {
    const std::optional<std::int64_t> now = current.stamp();
    if (tree && (world != &current || !now || stamp != now)) tree->memo().clear();
    world = &current;
    stamp = now;
}

std::shared_ptr<ParsedTrees::Entry> ParsedTrees::tree(const LanguagePack& pack, std::string_view scanKey,
                                                      std::string_view path, std::string_view text,
                                                      std::string_view projectRoot) {
    std::string key;
    key.reserve(scanKey.size() + path.size() + projectRoot.size() + 2);
    key.append(scanKey).push_back('\0');
    key.append(path).push_back('\0');
    key.append(projectRoot);
    {
        const std::lock_guard lock(mutex_);
        for (auto it = kept_.begin(); it != kept_.end(); ++it) {
            if (it->key != key || it->text != text) continue;
            kept_.splice(kept_.begin(), kept_, it);
            return kept_.front().entry;
        }
    }
    // Parsing takes the longest: done outside the lock, so questions in other
    // files do not wait. Two questions racing on one new text parse it twice
    // and keep one.
    auto entry = std::make_shared<Entry>();
    entry->tree = SyntaxTree::parse(std::string(text), pack);
    if (entry->tree && !entry->tree->projectRoot && !projectRoot.empty())
        entry->tree->projectRoot = std::string(projectRoot);

    const std::lock_guard lock(mutex_);
    for (auto it = kept_.begin(); it != kept_.end(); ++it)
        if (it->key == key) {
            kept_.erase(it);  // the file's older text is of no more use
            break;
        }
    kept_.push_front(Kept{std::move(key), std::string(text), entry});
    if (kept_.size() > kKept) kept_.pop_back();
    return entry;
}

}  // namespace tolvan
