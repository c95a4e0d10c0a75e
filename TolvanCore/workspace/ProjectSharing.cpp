/*
 * Finds the projects that hold a given member and works out which switches a project's roots gain
 * from other projects. Every root is tested against every switch, and the names of the other
 * projects that open it are gathered into one row. A switch the project has on itself yields no
 * row, because nothing is gained from elsewhere.
 */
#include "TolvanCore/workspace/ProjectSharing.h"

#include <algorithm>

#include "TolvanCore/workspace/Project.h"

namespace tolvan {
namespace {

bool contains(const std::vector<std::string>& list, const std::string& id) {
    return std::find(list.begin(), list.end(), id) != list.end();
}

}  // namespace

std::string_view ProjectSharing::label(Switch s) {
    switch (s) {
        case Switch::FileEdits: return "file edits";
        case Switch::GitWrites: return "git writes";
        case Switch::Shell: return "shell commands";
    }
    return {};
}

// Root api with git writes opened by Web and Ops reads "api: git writes on, via Web, Ops".
std::string ProjectSharing::Inherited::text() const {
    std::string out = root + ": " + std::string(label(switch_)) + " on, via ";
    for (std::size_t i = 0; i < via.size(); ++i) {
        if (i > 0) out += ", ";
        out += via[i];
    }
    return out;
}

// Returns copies, so the result does not depend on the list afterwards. Without an id to leave
// out, every holder is returned.
std::vector<Project> ProjectSharing::projects(std::string_view holding, Kind kind, const std::vector<Project>& in,
                                              const std::optional<std::string>& except) {
    std::vector<Project> out;
    for (const Project& p : in)
        if ((!except || p.id != *except) && p.holds(holding, kind)) out.push_back(p);
    return out;
}

std::vector<ProjectSharing::Inherited> ProjectSharing::inherited(const Project& project,
                                                                 const std::vector<Project>& all) {
    // Compares ids, not addresses, so a differing copy of the same project in the list is left out
    // as well. The pointers refer into the caller's list and are used only during this call.
    std::vector<const Project*> others;
    for (const Project& p : all)
        if (p.id != project.id) others.push_back(&p);

    struct Root {
        const std::string* id;
        bool isRepo;
    };
    // Repositories come before folders, which together with the order of kAllSwitches fixes the
    // order of the rows.
    std::vector<Root> roots;
    for (const std::string& r : project.repos) roots.push_back({&r, true});
    for (const std::string& f : project.folders) roots.push_back({&f, false});

    std::vector<Inherited> out;
    for (const Root& root : roots) {
        for (Switch s : kAllSwitches) {
            std::vector<std::string> via;
            for (const Project* other : others) {
                bool opens = false;
                switch (s) {
                    case Switch::FileEdits:
                        opens = !project.fileEditsOn() && other->fileEditsOn() && other->containsRoot(*root.id);
                        break;
                    case Switch::GitWrites:
                        // The holder's own file-edit switch is not looked at here.
                        opens = root.isRepo && !project.gitWritesOn() && other->gitWritesOn() &&
                                contains(other->repos, *root.id);
                        break;
                    case Switch::Shell:
                        opens = !project.shellOn() && other->shellOn() && other->containsRoot(*root.id);
                        break;
                }
                if (opens) via.push_back(other->name);
            }
            // A row is added only when some project opens the root, so each returned row has at
            // least one name.
            if (!via.empty()) out.push_back({*root.id, s, std::move(via)});
        }
    }
    return out;
}

}  // namespace tolvan
