/*
 * Sorts callers by the kind of their principal: admin is this computer, and a missing principal is
 * not. requireThisComputer turns that answer into a thrown refusal, lockedFileRoots into a set of
 * roots, which stays empty for this computer without asking the project store.
 */
#include "TolvanDaemon/routes/Gates.h"

#include <variant>

#include "TolvanCore/workspace/Investigation.h"
#include "TolvanDaemon/base/DaemonError.h"
#include "TolvanDaemon/http/Principal.h"
#include "TolvanDaemon/workspace/ProjectStore.h"

namespace tolvan {

bool isThisComputer(const std::optional<Principal>& principal) {
    return principal && principal->kind == Principal::Kind::Admin;
}

void requireThisComputer(const std::optional<Principal>& principal, std::string_view message) {
    if (!isThisComputer(principal)) throw DaemonError::forbidden(std::string(message));
}

std::string projectRoot(std::string_view root) { return std::string(root); }

std::set<std::string> lockedFileRoots(const Investigation& sent, const std::optional<Principal>& principal,
                                      ProjectStore& projects) {
    std::set<std::string> locked;
    if (isThisComputer(principal)) return locked;
    // Collected as a set first, so two file cards under one root ask the project store once.
    std::set<std::string> roots;
    for (const Card& card : sent.cards) {
        if (const auto* file = std::get_if<CardBody::File>(&card.body.value)) roots.insert(file->root);
    }
    for (const std::string& root : roots) {
        if (!projects.allowsRemoteFileWrites(projectRoot(root))) locked.insert(root);
    }
    return locked;
}

}  // namespace tolvan
