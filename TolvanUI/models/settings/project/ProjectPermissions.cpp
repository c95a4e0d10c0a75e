/*
 * Turns the permission switches of a project into texts and writes them back to its record.
 * Reading goes through the project's own predicates, while writing goes to the optional field
 * behind the switch. In each choice by switch, Shell leaves the switch statement and takes the
 * return after it, so a value outside the listed cases is treated as Shell too.
 */
#include "TolvanUI/models/settings/project/ProjectPermissions.h"

#include <QStringList>

#include "TolvanCore/files/FileRoot.h"
#include "TolvanCore/workspace/Project.h"

namespace tolvan::ui {

namespace {

// Returns a reference so that set() can assign or reset the field in place; the project must
// outlive it.
std::optional<bool>& projectPermissionsField(ProjectSharing::Switch which, Project& project) {
    switch (which) {
        case ProjectSharing::Switch::FileEdits: return project.remoteFileWrites;
        case ProjectSharing::Switch::GitWrites: return project.remoteGitWrites;
        case ProjectSharing::Switch::Shell: break;
    }
    return project.remoteShell;
}

QString projectPermissionsLabel(ProjectSharing::Switch which) {
    const std::string_view label = ProjectSharing::label(which);
    // The size is passed because a string_view need not end in a null character.
    return QString::fromUtf8(label.data(), static_cast<qsizetype>(label.size()));
}

}  // namespace

QString ProjectPermissions::title(Switch which) {
    switch (which) {
        case Switch::FileEdits: return QStringLiteral("File Edits");
        case Switch::GitWrites: return QStringLiteral("Git Writes");
        case Switch::Shell: break;
    }
    return QStringLiteral("Shell Commands");
}

QString ProjectPermissions::caption(Switch which, const Project& project) {
    switch (which) {
        case Switch::FileEdits:
            return QStringLiteral("Saving and new files from a device. Off: file cards are read-only there.");
        case Switch::GitWrites:
            // The wording about hooks follows gitWritesAllowed(), which runsCode() also tests, and
            // not gitWritesOn(), which decides whether the switch shows as on.
            return project.gitWritesAllowed()
                       ? QStringLiteral("Stage, commit, push, pull, switch, stash, with the repo's hooks.")
                       : QStringLiteral("Stage, commit, push, pull, switch, stash, without the repo's hooks.");
        case Switch::Shell: break;
    }
    return QStringLiteral("Shell cards on a device run here, as you, in your login shell.");
}

bool ProjectPermissions::isOn(Switch which, const Project& project) {
    switch (which) {
        case Switch::FileEdits: return project.fileEditsOn();
        case Switch::GitWrites: return project.gitWritesOn();
        case Switch::Shell: break;
    }
    return project.shellOn();
}

void ProjectPermissions::set(Switch which, bool on, Project& project) {
    auto& field = projectPermissionsField(which, project);
    // Switching off resets the field instead of storing false, so a switch turned on and off again
    // leaves the field absent.
    if (on) field = true;
    else field.reset();
}

bool ProjectPermissions::runsCode(const Project& project) { return project.gitWritesAllowed() || project.shellOn(); }

QString ProjectPermissions::value(Switch which, const Project& project) {
    return isOn(which, project) ? QStringLiteral("On") : QStringLiteral("Off");
}

std::vector<QString> ProjectPermissions::inheritedLines(const Project& project, const std::vector<Project>& projects,
                                                        const std::vector<FileRoot>& roots) {
    std::vector<QString> lines;
    for (const ProjectSharing::Inherited& entry : ProjectSharing::inherited(project, projects)) {
        // Starts as the id, which stays as the name when no root matches. A root named "api"
        // reached through projects "Web" and "Ops" gives "api: <label> on, via Web, Ops".
        std::string name = entry.root;
        for (const FileRoot& root : roots)
            if (root.id == entry.root) {
                name = root.name;
                break;
            }
        QStringList via;
        for (const std::string& other : entry.via) via.push_back(QString::fromStdString(other));
        lines.push_back(QString::fromStdString(name) + QStringLiteral(": ") + projectPermissionsLabel(entry.switch_) +
                        QStringLiteral(" on, via ") + via.join(QStringLiteral(", ")));
    }
    return lines;
}

}  // namespace tolvan::ui
