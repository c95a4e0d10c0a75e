/*
 * Turns the permissions of projects and connections into display rows, leaving out those that
 * grant nothing. It holds no state and makes no requests, so the result depends on the two lists
 * alone.
 */
#include "TolvanUI/models/devices/DeviceGrants.h"

#include <QStringList>

#include "TolvanCore/db/DBConnection.h"
#include "TolvanCore/workspace/Project.h"

namespace tolvan::ui {

std::vector<DeviceGrant> DeviceGrants::rows(const std::vector<Project>& projects,
                                            const std::vector<DBConnection>& connections) {
    std::vector<DeviceGrant> rows;
    for (const Project& project : projects) {
        QStringList words;
        if (project.fileEditsOn()) words << QStringLiteral("File edits");
        if (project.gitWritesOn()) words << QStringLiteral("Git writes");
        if (project.shellOn()) words << QStringLiteral("Shell");
        if (words.isEmpty()) continue;
        // Git writes together with file edits can change hooks and build
        // files, which is as good as running code.
        const bool runsCode = project.shellOn() || (project.gitWritesOn() && project.fileEditsOn());
        // File edits with Git writes set the flag even without a shell; either of them alone does
        // not.
        rows.push_back({QString::fromStdString(project.name), words.join(QStringLiteral(" · ")), runsCode});
    }
    for (const DBConnection& connection : connections) {
        // Both conditions must hold: a read-only connection gets no row even when its remote
        // writes are on.
        if (!connection.remoteWrites || connection.access == DBAccess::ReadOnly) continue;
        const QString how =
            connection.access == DBAccess::Direct ? QStringLiteral("direct") : QStringLiteral("preview first");
        // A database grant is never marked as running code, whether its writes are direct or
        // previewed.
        rows.push_back({QString::fromStdString(connection.name), QStringLiteral("Database writes · ") + how, false});
    }
    return rows;
}

QString DeviceGrants::readOnlyLabel(bool hasGrants) {
    return hasGrants ? QStringLiteral("Everything else") : QStringLiteral("Every project and connection");
}

}  // namespace tolvan::ui
