/*
 * Keeps one in-memory list in which remembering a text again moves it to the front.
 */
#include "TolvanUI/models/editor/CompletionRecent.h"

#include <algorithm>

namespace tolvan::ui {

CompletionRecent& CompletionRecent::shared() {
    static CompletionRecent recent;
    return recent;
}

void CompletionRecent::remember(const std::string& text) {
    std::erase(texts_, text);
    texts_.insert(texts_.begin(), text);
    // The insert makes at most one too many, so this drops the oldest.
    if (texts_.size() > kLimit) texts_.resize(kLimit);
}

}  // namespace tolvan::ui
