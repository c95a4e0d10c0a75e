#include "TolvanUI/models/editor/MinimalReplacement.h"

#include <algorithm>

namespace tolvan::ui {

std::optional<MinimalReplacement> MinimalReplacement::between(const QString& before, const QString& after) {
    if (before == after) return std::nullopt;
    const qsizetype oldLength = before.size();
    const qsizetype newLength = after.size();
    const qsizetype shorter = std::min(oldLength, newLength);
    qsizetype prefix = 0;
    while (prefix < shorter && before[prefix] == after[prefix]) ++prefix;
    const qsizetype suffixLimit = std::min(oldLength - prefix, newLength - prefix);
    qsizetype suffix = 0;
    while (suffix < suffixLimit && before[oldLength - 1 - suffix] == after[newLength - 1 - suffix]) ++suffix;
    // Never cut a pair: a prefix ending on a high surrogate gives its low
    // half back, and so does a suffix starting on a low surrogate.
    while (prefix > 0 && ((prefix < oldLength && before[prefix].isLowSurrogate()) ||
                          (prefix < newLength && after[prefix].isLowSurrogate())))
        --prefix;
    while (suffix > 0 && before[oldLength - suffix].isLowSurrogate()) --suffix;
    return MinimalReplacement{prefix, oldLength - suffix - prefix, after.mid(prefix, newLength - suffix - prefix)};
}

}  // namespace tolvan::ui
