/*
 * Turns a pending removal into a string id from a kind letter and the target's own key, such as
 * b:r1:x! for the forced removal of branch x in r1.
 */
#include "TolvanUI/models/git/PendingRemoval.h"

namespace tolvan::ui {

std::string PendingRemoval::id() const {
    const std::string bang = forced ? "!" : "";
    if (const auto* w = std::get_if<GitWorktree>(&target)) return "w:" + w->id + bang;
    if (const auto* b = std::get_if<Branch>(&target)) return "b:" + b->repo + ":" + b->name + bang;
    // The hash is preferred because a stash's index shifts when a newer stash is dropped.
    if (const auto* s = std::get_if<Stash>(&target))
        return "s:" + s->checkout + ":" + s->stash.hash.value_or(std::to_string(s->stash.index));
    return "r:" + std::get<GitRepo>(target).id;
}

}  // namespace tolvan::ui
