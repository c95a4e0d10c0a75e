/*
 * Answers which roots have compose stacks and whether they are live, reading composeStacks()
 * afresh each time; a status without files counts as no stack.
 */
#include "TolvanUI/models/scope/SidebarCompose.h"

#include "TolvanCore/files/FileRoot.h"

namespace tolvan::ui {

std::vector<SidebarCompose::Root> SidebarCompose::composeRoots(const std::vector<FileRoot>& roots) const {
    std::vector<Root> out;
    const auto& stacks = composeStacks();
    // Walking the roots, not the map, keeps the caller's order and leaves out statuses of roots
    // not passed in.
    for (const FileRoot& root : roots) {
        const auto it = stacks.find(root.id);
        if (it != stacks.end() && !it->second.files.empty()) out.push_back(Root{root.id, root.name, it->second});
    }
    return out;
}

bool SidebarCompose::hasLiveComposeStack() const {
    for (const auto& [id, status] : composeStacks())
        if (!status.files.empty() && status.live) return true;
    return false;
}

bool SidebarCompose::isLive(const std::string& rootId) const {
    const auto& stacks = composeStacks();
    const auto it = stacks.find(rootId);
    // The end test must come first, as it guards both reads through the iterator.
    return it != stacks.end() && !it->second.files.empty() && it->second.live;
}

}  // namespace tolvan::ui
