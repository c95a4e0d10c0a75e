/*
 * Checks how a QR code is fitted onto a canvas and cut into rectangles. place rounds in device
 * pixels and hands back logical units, and darkRects draws the matrix with that layout, so both
 * must agree on module size and margins.
 */
#include "TolvanUI/models/devices/QRLayout.h"

#include <gtest/gtest.h>

namespace tolvan::ui {
namespace {

TEST(QRLayout, ModulesCoverWholeDevicePixelsAndTheCodeSitsOnWholePixels) {
    // At scale 1.5 the canvas has 324 pixels: 324 / 25 gives 12 whole pixels a module, the 24 left
    // over make a margin of 12, and 12 / 1.5 gives 8 for both.
    const struct Case {
        const char* name;
        double width, height, scale;
        int count;
        QRLayout layout;
    } cases[] = {
        // 13 device pixels a module; 1.5 pixels of margin round to 2.
        {"33 modules at scale 2", 216, 216, 2, 33, {6.5, 1, 1}},
        {"a wide canvas centres across", 300, 216, 2, 33, {6.5, 43, 1}},
        {"scale 1: half a pixel rounds away from zero", 216, 216, 1, 29, {7, 7, 7}},
        {"a fractional scale", 216, 216, 1.5, 25, {8, 8, 8}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QRLayout got = QRLayout::place(c.width, c.height, c.scale, c.count);
        EXPECT_DOUBLE_EQ(got.module, c.layout.module);
        EXPECT_DOUBLE_EQ(got.left, c.layout.left);
        EXPECT_DOUBLE_EQ(got.top, c.layout.top);
        const double pixels = got.module * c.scale;
        EXPECT_DOUBLE_EQ(pixels, std::floor(pixels));
    }
}

TEST(QRLayout, RectanglesCoverExactlyTheDarkModules) {
    const auto matrix = QRLayout::matrix(QStringLiteral("tolvanbox://pair?url=https%3A%2F%2F10.0.0.5%3A6868&code=x"));
    ASSERT_TRUE(matrix);
    const QRLayout layout = QRLayout::place(216, 216, 2, matrix->size);
    int dark = 0;
    for (int y = 0; y < matrix->size; ++y)
        for (int x = 0; x < matrix->size; ++x) dark += matrix->isDark(x, y) ? 1 : 0;

    double covered = 0;
    for (const QRectF& r : layout.darkRects(*matrix)) {
        covered += r.width() * r.height();
        const int column = static_cast<int>(std::lround((r.left() - layout.left) / layout.module));
        const int row = static_cast<int>(std::lround((r.top() - layout.top) / layout.module));
        const int span = static_cast<int>(std::lround(r.width() / layout.module));
        for (int x = column; x < column + span; ++x) EXPECT_TRUE(matrix->isDark(x, row)) << x << "," << row;
        // A rectangle must span its whole run, so the module after it is light. For a run that
        // reaches the right edge this asks at x == size, where isDark has to answer false.
        EXPECT_FALSE(matrix->isDark(column + span, row));
    }
    // The loop shows only that what is covered is dark; the area finds dark modules left out.
    EXPECT_DOUBLE_EQ(covered, dark * layout.module * layout.module);
}

// Lower-case letters need byte mode, which holds at most 2953 characters in the largest QR
// version.
TEST(QRLayout, TextTooLongForAnyVersionHasNoMatrix) { EXPECT_FALSE(QRLayout::matrix(QString(3000, u'x'))); }

}  // namespace
}  // namespace tolvan::ui
