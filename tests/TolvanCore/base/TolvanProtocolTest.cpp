#include "TolvanCore/base/TolvanProtocol.h"

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "tests/support/TempDir.h"

namespace tolvan {
namespace {

namespace fs = std::filesystem;

TEST(TolvanProtocol, Levels) {
    EXPECT_EQ(TolvanProtocol::level, 4);
    EXPECT_EQ(TolvanProtocol::minimumLevel, 4);
    EXPECT_EQ(TolvanProtocol::assumedLevel, 1);
}

TEST(TolvanProtocol, AppVersionIsStable) {
    const std::string& first = TolvanProtocol::appVersion();
    EXPECT_FALSE(first.empty());
    EXPECT_EQ(&first, &TolvanProtocol::appVersion());
}

TEST(TolvanProtocol, EnclosingAppBundleByFolderShape) {
    const struct {
        const char* path;
        const char* bundle;  // nullptr: none
    } cases[] = {
        {"/Applications/Tolvanbox.app/Contents/Helpers/tolvand", "/Applications/Tolvanbox.app"},
        {"/opt/x/Tolvanbox.app/Contents/Helpers/tolvand", "/opt/x/Tolvanbox.app"},
        {"/Applications/Tolvanbox/Contents/Helpers/tolvand", nullptr},
        {"/Applications/Tolvanbox.app/Contents/MacOS/tolvand", nullptr},
        {"/Applications/Tolvanbox.app/Helpers/tolvand", nullptr},
        {"/Contents/Helpers/tolvand", nullptr},
        {"/home/me/src/build/daemon-cli/tolvand", nullptr},
        {"/", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const auto got = enclosingAppBundle(c.path);
        ASSERT_EQ(got.has_value(), c.bundle != nullptr);
        if (got) {
            EXPECT_EQ(*got, fs::path(c.bundle));
        }
    }
}

TEST(TolvanProtocol, EnclosingAppBundleFollowsSymbolicLinks) {
    testing::TempDir dir;
    const fs::path helpers = dir / "Tolvanbox.app/Contents/Helpers";
    fs::create_directories(helpers);
    std::ofstream(helpers / "tolvand") << "#!/bin/sh\n";
    fs::create_directories(dir / "bin");
    fs::create_symlink(helpers / "tolvand", dir / "bin/tolvand");
    fs::create_symlink(dir / "bin", dir / "linked-bin");

    const auto viaLink = enclosingAppBundle(dir / "bin/tolvand");
    ASSERT_TRUE(viaLink);
    EXPECT_EQ(*viaLink, fs::canonical(dir / "Tolvanbox.app"));
    EXPECT_TRUE(enclosingAppBundle(dir / "linked-bin/tolvand"));

    std::ofstream(dir / "bin/plain") << "";
    EXPECT_FALSE(enclosingAppBundle(dir / "bin/plain"));
}

}  // namespace
}  // namespace tolvan
