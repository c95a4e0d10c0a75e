#pragma once
// The smallest single replacement that turns one text into another: the
// common prefix and suffix stay, only the middle is replaced. A replacement
// never starts or ends between the two units of a surrogate pair, so a
// changed emoji is replaced whole. Offsets are QString (UTF-16) indices.
// Pure function; any thread.

#include <optional>

#include <QString>

namespace tolvan::ui {

struct MinimalReplacement {
    qsizetype from = 0;     // where the replaced middle starts, in both texts
    qsizetype removed = 0;  // units of the old text replaced
    QString inserted;       // units of the new text put in their place

    bool operator==(const MinimalReplacement&) const = default;

    // None when both texts are equal.
    static std::optional<MinimalReplacement> between(const QString& before, const QString& after);
};

}  // namespace tolvan::ui
