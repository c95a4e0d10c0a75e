/*
 * Checks the summary of what paired devices may change, built by DeviceGrants::rows from projects
 * and database connections. The two helpers fill in just the permission fields, and the table
 * compares complete rows, order included. Something that grants nothing gets no row, which is why
 * the label for the remainder has two wordings.
 */
#include "TolvanUI/models/devices/DeviceGrants.h"

#include <gtest/gtest.h>

#include "TolvanCore/db/DBConnection.h"
#include "TolvanCore/workspace/Project.h"

namespace tolvan::ui {
namespace {

// Each permission can be unset as well as true or false; the first case mixes unset and false to
// show that neither grants anything.
Project project(const char* name, std::optional<bool> files, std::optional<bool> git, std::optional<bool> shell) {
    Project p;
    p.id = name;
    p.name = name;
    p.remoteFileWrites = files;
    p.remoteGitWrites = git;
    p.remoteShell = shell;
    return p;
}

// Both settings count: a connection gets a row when remote writes are on and its access is not
// read-only.
DBConnection connection(const char* name, bool remoteWrites, DBAccess access) {
    DBConnection c;
    c.id = name;
    c.name = name;
    c.remoteWrites = remoteWrites;
    c.access = access;
    return c;
}

TEST(DeviceGrants, ListsWhatEachProjectAndConnectionAllows) {
    const struct Case {
        const char* name;
        std::vector<Project> projects;
        std::vector<DBConnection> connections;
        // The last value of a row tells whether the grant amounts to running code. Shell does so
        // alone, and file edits do together with git writes, while either of those two by itself
        // does not.
        std::vector<DeviceGrant> rows;
    } cases[] = {
        {"nothing granted",
         {project("quiet", std::nullopt, false, std::nullopt)},
         {connection("ro", true, DBAccess::ReadOnly), connection("off", false, DBAccess::Direct)},
         {}},
        {"shell alone runs code",
         {project("api", std::nullopt, std::nullopt, true)},
         {},
         {{QStringLiteral("api"), QStringLiteral("Shell"), true}}},
        {"files and git together run code",
         {project("web", true, true, false)},
         {},
         {{QStringLiteral("web"), QStringLiteral("File edits · Git writes"), true}}},
        {"git alone does not",
         {project("docs", std::nullopt, true, std::nullopt)},
         {},
         {{QStringLiteral("docs"), QStringLiteral("Git writes"), false}}},
        {"projects come before connections",
         {project("zeta", true, std::nullopt, std::nullopt)},
         {connection("alpha", true, DBAccess::Preview), connection("beta", true, DBAccess::Direct)},
         {{QStringLiteral("zeta"), QStringLiteral("File edits"), false},
          {QStringLiteral("alpha"), QStringLiteral("Database writes · preview first"), false},
          {QStringLiteral("beta"), QStringLiteral("Database writes · direct"), false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DeviceGrants::rows(c.projects, c.connections), c.rows);
    }
    // The argument says whether any grant is listed. Without one the label covers everything; with
    // one it covers what is left.
    EXPECT_EQ(DeviceGrants::readOnlyLabel(false), QStringLiteral("Every project and connection"));
    EXPECT_EQ(DeviceGrants::readOnlyLabel(true), QStringLiteral("Everything else"));
}

}  // namespace
}  // namespace tolvan::ui
