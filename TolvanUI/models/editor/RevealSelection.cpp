/*
 * Holds a pending selection length per caret in one process-wide table, which set fills and take
 * empties. The caret pointer serves as a key and is never dereferenced.
 */
#include "TolvanUI/models/editor/RevealSelection.h"

#include <unordered_map>

namespace tolvan::ui::RevealSelection {
namespace {

std::unordered_map<const EditorCaret*, std::int64_t>& revealSelections() {
    static std::unordered_map<const EditorCaret*, std::int64_t> table;
    return table;
}

}  // namespace

void set(const EditorCaret* caret, std::int64_t length) {
    auto& table = revealSelections();
    // A later length replaces an earlier one not yet taken.
    if (length > 0) table[caret] = length;
    else table.erase(caret);
}

std::optional<std::int64_t> take(const EditorCaret* caret) {
    auto& table = revealSelections();
    const auto found = table.find(caret);
    if (found == table.end()) return std::nullopt;
    const auto length = found->second;
    // Erased on reading, so a second take finds nothing and the selection is not repeated.
    table.erase(found);
    return length;
}

}  // namespace tolvan::ui::RevealSelection
