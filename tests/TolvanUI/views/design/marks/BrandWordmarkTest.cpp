/*
 * Checks the wordmark first as geometry and then as painted pixels. Contours are told apart by
 * their winding, and the helper that collects the holes serves both the fill test and the paint
 * test, which expects clear pixels at the scaled hole centres. Between them, the scaling test fits
 * the outline into frames of other proportions.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QPainterPath>
#include <QPolygonF>

#include "TolvanUI/models/theme/BrandPath.h"
#include "TolvanUI/views/design/marks/BrandMark.h"
#include "TolvanUI/views/theme/ThemeController.h"

namespace tolvan::ui {
namespace {

// Twice the signed area; positive for a contour that runs clockwise on screen.
double windingArea(const QPolygonF& polygon) {
    // The unit square (0,0), (1,0), (1,1), (0,1), (0,0) sums to 0 + 1 + 1 + 0 = 2. The loop does
    // not join the end to the start, so the last point has to repeat the first.
    double sum = 0;
    for (qsizetype i = 0; i + 1 < polygon.size(); ++i) {
        sum += polygon[i].x() * polygon[i + 1].y() - polygon[i + 1].x() * polygon[i].y();
    }
    return sum;
}

// Bounding boxes, in the outline's own units, of the contours that run anticlockwise on screen.
// Inside a clockwise contour such a one brings the winding count to 1 - 1 = 0, which leaves it
// unfilled.
std::vector<QRectF> counters() {
    std::vector<QRectF> out;
    for (const QPolygonF& polygon : WordmarkShape::outline().toSubpathPolygons()) {
        if (windingArea(polygon) < 0) out.push_back(polygon.boundingRect());
    }
    return out;
}

TEST(WordmarkShape, CountersOfOAndBStayOpenUnderTheNonZeroFill) {
    const QPainterPath& outline = WordmarkShape::outline();
    // The same address twice: outline hands out one shared path and does not build a new one for
    // each call.
    EXPECT_EQ(&outline, &WordmarkShape::outline());
    EXPECT_EQ(outline.fillRule(), Qt::WindingFill);
    const auto holes = counters();
    // Asserted, since with an empty list the loop below would pass without checking anything.
    ASSERT_EQ(holes.size(), 4u);  // o, a, b, o
    for (const QRectF& hole : holes) {
        SCOPED_TRACE(::testing::Message() << hole.center().x() << " " << hole.center().y());
        EXPECT_FALSE(outline.contains(hole.center()));
        // The ring around the counter is ink: just left and right of it.
        EXPECT_TRUE(outline.contains(QPointF(hole.left() - 2, hole.center().y())));
        EXPECT_TRUE(outline.contains(QPointF(hole.right() + 2, hole.center().y())));
    }
}

TEST(WordmarkShape, ScalesToFitAndAnchorsAtTheTopLeft) {
    const QRectF design = WordmarkShape::outline().boundingRect();
    const struct {
        QRectF frame;
        // The smaller of the width and height ratios to 455.8 x 89.7, used for both axes. For
        // 227.9 x 500 these are 0.5 and about 5.57, so 0.5 holds.
        double scale;
    } cases[] = {
        {{0, 0, 455.8, 89.7}, 1},
        {{10, 20, 911.6, 89.7}, 1},  // wider than needed: still at the left edge
        {{-5, 3, 227.9, 500}, 0.5},  // higher than needed: still at the top edge
        {{0, 0, 168.46368, 33.15312}, 56 * 0.0066},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << c.frame.x() << " " << c.frame.y() << " " << c.frame.width() << " x " << c.frame.height());
        const QRectF bounds = WordmarkShape::path(c.frame).boundingRect();
        // The outline's own left and top offsets are scaled along with it, so the bounds need not
        // start exactly at the frame's corner.
        EXPECT_NEAR(bounds.left(), c.frame.x() + c.scale * design.left(), 1e-6);
        EXPECT_NEAR(bounds.top(), c.frame.y() + c.scale * design.top(), 1e-6);
        EXPECT_NEAR(bounds.width(), c.scale * design.width(), 1e-6);
        EXPECT_NEAR(bounds.height(), c.scale * design.height(), 1e-6);
        EXPECT_TRUE(c.frame.contains(bounds));
    }
    // A frame of no size collapses every point onto its corner.
    const QRectF none = WordmarkShape::path(QRectF(7, 9, 0, 0)).boundingRect();
    EXPECT_EQ(none.topLeft(), QPointF(7, 9));
    EXPECT_EQ(none.size(), QSizeF(0, 0));
}

TEST(BrandWordmark, FillsTheOutlineInEachLooksInk) {
    const struct {
        Appearance look;
        QColor ink;
    } cases[] = {
        {Appearance::Light, QColor(17, 17, 17)},
        {Appearance::Dark, QColor(245, 245, 244)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.look == Appearance::Dark ? "dark" : "light");
        BrandWordmark wordmark;
        EXPECT_EQ(wordmark.accessibleName(), "Tolvanbox");
        wordmark.setPalette(ThemeController::palette(c.look));
        wordmark.resize(456, 90);
        QImage image(wordmark.size(), QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        // DrawChildren without DrawWindowBackground keeps the window's background out of the
        // image, so pixels without ink stay transparent. The alpha check on the holes depends on
        // this.
        wordmark.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);

        int solid = 0;
        bool onlyInk = true;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor pixel = image.pixelColor(x, y);
                // Antialiased edge pixels are partly transparent and their colour can be off by
                // rounding, so only opaque ones are compared.
                if (pixel.alpha() != 255) continue;
                ++solid;
                onlyInk = onlyInk && pixel.rgb() == c.ink.rgb();
            }
        }
        EXPECT_TRUE(onlyInk);
        // onlyInk starts true, so a wordmark that painted nothing would pass the colour check.
        // This asks for more than 456 * 90 / 5 = 8208 opaque pixels.
        EXPECT_GT(solid, image.width() * image.height() / 5);
        const double k = BrandPath::wordmarkScale(456, 90);
        for (const QRectF& hole : counters()) {
            // The counters are in outline units; k brings their centres to the pixels of the 456 x
            // 90 widget.
            const QPointF centre = hole.center() * k;
            EXPECT_EQ(image.pixelColor(centre.toPoint()).alpha(), 0) << centre.x() << " " << centre.y();
        }
    }
}

}  // namespace
}  // namespace tolvan::ui
