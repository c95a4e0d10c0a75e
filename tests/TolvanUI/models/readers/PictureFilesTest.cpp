/*
 * Checks the picture helpers without loading an image: recognition goes by the path's text, and
 * the checkerboard and frame are geometry computed from sizes.
 */
#include "TolvanUI/models/readers/PictureFiles.h"

#include <gtest/gtest.h>

namespace tolvan::ui {
namespace {

TEST(PictureFiles, PicturesAreKnownByTheirLowerCasedExtension) {
    // The extension belongs to the last path part and needs a name before it, so dir.png/file and
    // .png are not pictures.
    const std::vector<std::pair<const char*, bool>> cases = {
        {"logo.png", true},     {"docs/LOGO.PNG", true}, {"a.icns", true}, {"a.jpeg", true},
        {"drawing.svg", false}, {"notes.txt", false},    {"png", false},   {"dir.png/file", false},
        {"a.tar.gz", false},    {".png", false},
    };
    for (const auto& [path, picture] : cases) {
        SCOPED_TRACE(path);
        EXPECT_EQ(PictureFiles::isPicture(QString::fromUtf8(path)), picture);
    }
    EXPECT_EQ(PictureFiles::extensions().size(), 12u);
}

TEST(PictureFiles, CheckerboardOfTwentyByTen) {
    const auto squares = PictureFiles::checkerboard(20, 10);
    // Squares are 8 wide and clipped at the edges: the one at 16 keeps 20 - 16 = 4, and the second
    // row starts shifted by 8 with height 10 - 8 = 2.
    const std::vector<QRectF> expected = {QRectF(0, 0, 8, 8), QRectF(16, 0, 4, 8), QRectF(8, 8, 8, 2)};
    EXPECT_EQ(squares, expected);
}

TEST(PictureFiles, FrameNeverEnlargesAndKeepsTheAspect) {
    struct FrameCase {
        const char* name;
        QSizeF size;
        QSizeF area;
        QRectF frame;
    };
    // A padding of 20 on each side comes off first. For 1000 by 500 in 540 by 600, the width left
    // is 500, the scale 0.5 and the top (600 - 250) / 2 = 175. A width of 30 leaves nothing, hence
    // the empty frame.
    const std::vector<FrameCase> cases = {
        {"a 1-by-1 picture stays 1 by 1", {1, 1}, {800, 600}, QRectF(399.5, 299.5, 1, 1)},
        {"a wide picture shrinks to the width", {1000, 500}, {540, 600}, QRectF(20, 175, 500, 250)},
        {"a tall picture shrinks to the height", {100, 1000}, {800, 240}, QRectF(390, 20, 20, 200)},
        {"no room inside the padding", {10, 10}, {30, 300}, QRectF()},
    };
    for (const FrameCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PictureFiles::frame(c.size, c.area), c.frame);
    }
}

}  // namespace
}  // namespace tolvan::ui
