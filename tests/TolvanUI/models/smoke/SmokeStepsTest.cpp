// The file the walk's first steps open.

#include "TolvanUI/models/smoke/SmokeSteps.h"

#include <gtest/gtest.h>

#include "TolvanCore/files/FileEntry.h"

namespace tolvan::ui {
namespace {

FileEntry smokeEntry(std::string name, bool folder = false) {
    FileEntry entry;
    entry.path = "sub/" + name;
    entry.name = std::move(name);
    entry.isDirectory = folder;
    return entry;
}

TEST(SmokeSteps, TheFileOpenedIsTheFirstVisibleNonDatabaseFileSubfolderFirst) {
    const std::vector<FileEntry> sub = {smokeEntry("deeper", true), smokeEntry(".env"), smokeEntry("data.DB"),
                                        smokeEntry("cache.sqlite3"), smokeEntry("cart.py")};
    const std::vector<FileEntry> top = {smokeEntry("README.md")};
    const std::vector<FileEntry> none = {smokeEntry("x.db"), smokeEntry(".hidden")};
    ASSERT_NE(SmokeSteps::fileToOpen({&sub, &top}), nullptr);
    EXPECT_EQ(SmokeSteps::fileToOpen({&sub, &top})->name, "cart.py");
    EXPECT_EQ(SmokeSteps::fileToOpen({nullptr, &top})->name, "README.md");
    EXPECT_EQ(SmokeSteps::fileToOpen({&none, nullptr}), nullptr);
    // A name without a dot has no extension; one ending in a dot an empty one.
    EXPECT_FALSE(SmokeSteps::isSQLiteName("db"));
    EXPECT_FALSE(SmokeSteps::isSQLiteName("notes.db."));
    EXPECT_TRUE(SmokeSteps::isSQLiteName("Shop.SQLite"));
}

}  // namespace
}  // namespace tolvan::ui
