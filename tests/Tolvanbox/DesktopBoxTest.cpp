#include "Tolvanbox/DesktopBox.h"

#include <gtest/gtest.h>

#include "TolvanCore/client/TolvanClient.h"
#include "TolvanCore/workspace/Project.h"
#include "tests/support/TempDir.h"

namespace tolvan::ui {
namespace {

TEST(DesktopBox, WindowsGetTheirOwnClientsOverOneBox) {
    tolvan::testing::TempDir dir;
    DesktopBox box(dir.path() / "data");
    const auto first = box.newClient();
    const auto second = box.newClient();
    ASSERT_NE(first, second);
    Project project;
    project.id = "shared";
    project.name = "Shared";
    first->saveProject(project);
    // What one window saved, the other reads: they share the box's services.
    const auto projects = second->projects();
    EXPECT_TRUE(std::any_of(projects.begin(), projects.end(), [](const Project& p) { return p.id == "shared"; }));
}

}  // namespace
}  // namespace tolvan::ui
