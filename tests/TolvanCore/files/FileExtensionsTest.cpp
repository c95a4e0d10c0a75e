/*
 * Checks the picture and plain-text lookups by example, then checks the two public lists for shape
 * and overlap, so that an entry added later is held to the same rules.
 */
#include "TolvanCore/files/FileExtensions.h"

#include <algorithm>
#include <string>

#include <gtest/gtest.h>

namespace tolvan {
namespace {

TEST(FileExtensions, EachExtensionIsOneKindOrNone) {
    // Lookups match the whole extension: "pn" and ".png" are in neither group. An svg counts as
    // plain text, not as a picture.
    const struct {
        const char* extension;
        bool picture;
        bool plainText;
    } cases[] = {
        {"png", true, false},  {"jpeg", true, false}, {"heic", true, false},  {"heif", true, false},
        {"tiff", true, false}, {"tif", true, false},  {"icns", true, false},  {"ico", true, false},
        {"svg", false, true},  {"md", false, true},   {"log", false, true},   {"sample", false, true},
        {"PNG", false, false},  // lower case only: callers fold the case first
        {"cpp", false, false}, {"", false, false},    {".png", false, false}, {"pn", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.extension);
        EXPECT_EQ(FileExtensions::isPicture(c.extension), c.picture);
        EXPECT_EQ(FileExtensions::isPlainText(c.extension), c.plainText);
    }
}

TEST(FileExtensions, TheListsAreLowerCaseWithoutDotsAndShareNothing) {
    // Generic, so that both lists can be passed even if their types differ.
    const auto wellFormed = [](const auto& list) {
        for (const std::string_view extension : list) {
            SCOPED_TRACE(std::string(extension));
            EXPECT_FALSE(extension.empty());
            EXPECT_TRUE(std::none_of(extension.begin(), extension.end(),
                                     [](char c) { return c == '.' || (c >= 'A' && c <= 'Z'); }));
            // A count of one means that the entry appears in its list without a duplicate.
            EXPECT_EQ(std::count(list.begin(), list.end(), extension), 1);
        }
    };
    wellFormed(FileExtensions::kPictures);
    wellFormed(FileExtensions::kPlainText);
    // One direction is enough: an extension in both lists would be met here.
    for (const std::string_view picture : FileExtensions::kPictures)
        EXPECT_FALSE(FileExtensions::isPlainText(picture)) << picture;
}

}  // namespace
}  // namespace tolvan
