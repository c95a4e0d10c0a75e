/*
 * Holds a change list's row order, filter flag and viewed marks, where toggleViewed() goes through
 * setViewed() so that both ways of marking a file reach the callback alike.
 */
#include "TolvanUI/models/diff/DiffChangeList.h"

#include "TolvanUI/models/runtime/SetIfChanged.h"

namespace tolvan::ui {

DiffChangeList::DiffChangeList(const std::optional<std::string>& selected, std::function<void()> onViewed,
                               QObject* parent)
    : QObject(parent), selected_(selected), onViewed_(std::move(onViewed)) {}

void DiffChangeList::setOrder(std::vector<std::string> order) {
    setIfChanged(this, order_, std::move(order), &DiffChangeList::changed);
}

void DiffChangeList::setFiltered(bool filtered) { setIfChanged(this, filtered_, filtered, &DiffChangeList::changed); }

void DiffChangeList::setViewed(std::set<std::string> viewed) {
    if (setIfChanged(this, viewed_, std::move(viewed), &DiffChangeList::viewedChanged) && onViewed_) onViewed_();
}

void DiffChangeList::toggleViewed(std::optional<std::string> path) {
    if (!path) path = selected_;
    if (!path) return;
    // Works on a copy, which setViewed() compares with the current marks. erase returns 0 for an
    // unmarked path: {a, b} toggled with b becomes {a}, with c {a, b, c}.
    std::set<std::string> next = viewed_;
    if (!next.erase(*path)) next.insert(*path);
    setViewed(std::move(next));
}

}  // namespace tolvan::ui
