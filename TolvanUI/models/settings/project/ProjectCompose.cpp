/*
 * Works out which compose services a project can choose from and which script groups already have
 * one. roots() yields the keys by which services() finds the stacks, while chosenGroups() and
 * openGroups() both read the project's compose defaults. options() then joins the service names
 * with the stored choice for one picker.
 */
#include "TolvanUI/models/settings/project/ProjectCompose.h"

#include <algorithm>
#include <set>

#include "TolvanCore/tasks/ShellEcosystems.h"
#include "TolvanCore/workspace/Project.h"

namespace tolvan::ui {

std::vector<std::string> ProjectCompose::roots(const Project& project) {
    std::vector<std::string> out = project.repos;
    out.insert(out.end(), project.folders.begin(), project.folders.end());
    return out;
}

std::vector<std::string> ProjectCompose::services(const Project& project,
                                                  const std::map<std::string, ComposeStatus>& stacks) {
    // The set sorts the names and merges equal ones, so "web" in two roots is offered once.
    std::set<std::string> names;
    for (const std::string& root : roots(project)) {
        const auto stack = stacks.find(root);
        // A root whose stack is not in the map adds nothing.
        if (stack == stacks.end()) continue;
        for (const ComposeServiceStatus& service : stack->second.services) names.insert(service.name);
    }
    return {names.begin(), names.end()};
}

std::vector<std::string> ProjectCompose::chosenGroups(const Project& project) {
    std::vector<std::string> out;
    // Lists each stored key, also one that ShellEcosystems does not know and openGroups() would
    // therefore never return.
    if (project.composeDefaults)
        for (const auto& [group, service] : *project.composeDefaults) out.push_back(group);
    return out;  // a map's keys come sorted
}

std::vector<std::string> ProjectCompose::openGroups(const Project& project) {
    std::vector<std::string> out;
    // Without compose defaults every group is open.
    for (const ShellEcosystem& ecosystem : ShellEcosystems::all())
        if (!project.composeDefaults || !project.composeDefaults->contains(ecosystem.id)) out.push_back(ecosystem.id);
    return out;
}

std::vector<std::string> ProjectCompose::options(const std::vector<std::string>& services, const std::string& current) {
    std::set<std::string> names;
    for (const std::string& service : services)
        if (!service.empty()) names.insert(service);
    // The stored entry stays an option even when no stack has that service now. Services "web" and
    // "db" with current "old" give "", "db", "old", "web". Empty names are kept out of the set so
    // that "" stands only in front.
    if (!current.empty()) names.insert(current);
    std::vector<std::string> out{std::string()};
    out.insert(out.end(), names.begin(), names.end());
    return out;
}

QString ProjectCompose::placeLabel(bool ownBox) {
    return ownBox ? QStringLiteral("This Computer") : QStringLiteral("This Box");
}

QString ProjectCompose::emptyText(bool ownBox) {
    return QStringLiteral("Every script runs on this ") +
           (ownBox ? QStringLiteral("computer") : QStringLiteral("box")) + QStringLiteral(".");
}

QString ProjectCompose::footer() {
    return QStringLiteral("The shell card and a manifest's \u25b6 run these with docker compose exec.");
}

}  // namespace tolvan::ui
