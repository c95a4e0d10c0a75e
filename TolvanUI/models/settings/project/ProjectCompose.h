#pragma once
// What a project's compose section offers: the services of the stacks of its
// roots, the script groups with a chosen service and those without, the
// options of a group's picker and the place a script runs without a
// service. Pure; any thread.

#include <map>
#include <string>
#include <vector>

#include <QString>

#include "TolvanCore/compose/ComposeStatus.h"

namespace tolvan {
struct Project;
}

namespace tolvan::ui {

struct ProjectCompose {
    static constexpr const char* kHeader = "Compose";
    static constexpr const char* kMenuTitle = "Run Scripts in a Service";

    // The project's repositories, then its folders.
    static std::vector<std::string> roots(const Project& project);
    // Every service name of the roots' loaded stacks, once each, sorted.
    static std::vector<std::string> services(const Project& project,
                                             const std::map<std::string, ComposeStatus>& stacks);
    // The keys of the project's compose defaults, sorted.
    static std::vector<std::string> chosenGroups(const Project& project);
    // The script groups, in the tooling's order, without a chosen service.
    static std::vector<std::string> openGroups(const Project& project);
    // The group's picker: "" (the place) first, then the services and the
    // stored entry, sorted and once each.
    static std::vector<std::string> options(const std::vector<std::string>& services, const std::string& current);
    // "This Computer" on the own box, else "This Box".
    static QString placeLabel(bool ownBox);
    // "Every script runs on this computer." or "... on this box."
    static QString emptyText(bool ownBox);
    static QString footer();
    // The section shows only with services or chosen groups.
    static bool visible(const std::vector<std::string>& services, const std::vector<std::string>& chosen) {
        return !services.empty() || !chosen.empty();
    }
};

}  // namespace tolvan::ui
