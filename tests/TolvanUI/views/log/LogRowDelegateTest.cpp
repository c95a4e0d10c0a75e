/*
 * Paints one commit row onto a recording device at five widths and checks that no two parts of the
 * row share horizontal space. The recorder hands QPainter its own paint engine, which turns each
 * path, polygon and text it receives into a named left-to-right extent, cut to the clip. The test
 * merges extents of the same name into one span and compares the spans in pairs. The card's log
 * and the commit's detail have to be loaded before painting, so that the row is drawn with its
 * data present.
 */
#include "TolvanUI/views/log/LogRowDelegate.h"

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QStringListModel>
#include <QStyleOptionViewItem>
#include <QTextItem>

#include "TolvanUI/models/log/LogGraphGeometry.h"
#include "tests/TolvanUI/models/log/LogCardFixture.h"

namespace tolvan::ui::testing {
namespace {

// Where a painter put its texts and graph strokes across the row, each cut to
// the clip in force when it was drawn.
class InkRecorder final : public QPaintDevice {
public:
    struct Ink {
        QString what;  // a text, or "graph"
        double left = 0;
        double right = 0;
    };
    std::vector<Ink> inks;

    QPaintEngine* paintEngine() const override { return &engine_; }

protected:
    // The widest row ends at x = 20 + 900 = 920, well inside the 2000 reported here. The fixed 96
    // dpi keeps text sizes from following the screen the test runs on.
    int metric(PaintDeviceMetric metric) const override {
        switch (metric) {
            case PdmWidth: return 2000;
            case PdmHeight: return 100;
            case PdmDpiX:
            case PdmDpiY:
            case PdmPhysicalDpiX:
            case PdmPhysicalDpiY: return 96;
            case PdmDevicePixelRatio: return 1;
            // Qt passes a fractional pixel ratio through an int by multiplying it, so a ratio of 1
            // goes out as Qt's own scale factor.
            case PdmDevicePixelRatioScaled: return static_cast<int>(devicePixelRatioFScale());
            default: return 32;
        }
    }

private:
    class Engine final : public QPaintEngine {
    public:
        explicit Engine(InkRecorder& owner) : owner_(owner) {}
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        // Nothing is kept from state changes: record() asks the painter for its clip, and
        // drawTextItem() for its transform, at the moment of drawing.
        void updateState(const QPaintEngineState&) override {}
        Type type() const override { return User; }
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
        // Shapes all get the one name "graph" and later merge into one span, so a stray shape to
        // the right of a text would stretch the graph across that text and fail the test.
        void drawPath(const QPainterPath& path) override { record("graph", path.boundingRect()); }
        void drawPolygon(const QPointF* points, int count, PolygonDrawMode) override {
            record("graph", QPolygonF(QList<QPointF>(points, points + count)).boundingRect());
        }
        void drawTextItem(const QPointF& p, const QTextItem& item) override {
            // The point is the start of the baseline, so the box begins one ascent above it:
            // baseline 50, ascent 12 and descent 4 give 38 to 54.
            const QRectF extent(p.x(), p.y() - item.ascent(), item.width(), item.ascent() + item.descent());
            record(item.text(), painter()->transform().mapRect(extent));
        }
        // Rectangles leave no ink, since a fill behind a text would count as overlapping it.
        void drawRects(const QRectF*, int) override {}

    private:
        void record(const QString& what, QRectF extent) {
            // The clip comes in logical coordinates and is mapped to the device first. A text 300
            // wide under a clip 120 wide counts as 120. Without the hasClipping() test an
            // unclipped painter would give an empty rectangle and lose all ink.
            if (painter()->hasClipping()) extent &= painter()->transform().mapRect(painter()->clipBoundingRect());
            if (extent.width() <= 0) return;
            owner_.inks.push_back({what, extent.left(), extent.right()});
        }
        InkRecorder& owner_;
    };
    // Mutable because paintEngine() is const in Qt but has to return a pointer through which the
    // painter can change the engine.
    mutable Engine engine_{*this};
};

TEST(LogRowDelegate, APaintedRowNeverDrawsOnePartOverAnotherAtAnyWidth) {
    LogCard card;
    GitCommit commit = logCommit("abcdef1234", std::vector<std::string>{}, "A subject long enough to be cut short");
    commit.author = "Ada Lovelace";
    card.client->answerAlways("log", logPage({commit}));
    card.client->respondAlways("commitDetail", [commit](const tolvan::testing::FakeCall&) {
        GitCommitDetail detail = logDetail(commit);
        GitFileChange file;
        file.path = "a.c";
        file.additions = 1234;
        file.deletions = 56;
        detail.files = {file};
        return detail;
    });
    card.load();
    // These guards keep the overlap check meaningful: a row without its commit, graph or detail
    // would have fewer parts to collide.
    ASSERT_NE(card.model->commitAt(0), nullptr);
    ASSERT_NE(card.model->graphRow(commit.hash), nullptr);
    card.model->selection().setSelected(commit.hash);
    auto loading = card.model->selection().loadDetail();
    card.drain();
    ASSERT_NE(card.model->selection().detailOf(commit.hash), nullptr);

    LogRowDelegate delegate(*card.model, [] { return Clock::WallTime{}; });
    delegate.setColumns(LogGraphGeometry::columns(card.model->graph() ? &*card.model->graph() : nullptr));
    ASSERT_GT(delegate.columns(), 0);
    // The index serves for its row number: the commit is at 0 in the card's model, while this list
    // holds just the word "row".
    QStringListModel rows(QStringList{QStringLiteral("row")});

    const QString hash = QString::fromStdString(commit.shortHash);
    for (const int width : {900, 420, 330, 200, 60}) {
        SCOPED_TRACE(width);
        InkRecorder device;
        {
            // The inner block ends the painter before the ink is read and before the device goes
            // away.
            QPainter painter(&device);
            QStyleOptionViewItem option;
            // The row starts at (20, 30) and not at the origin, so a part placed without regard to
            // the rectangle's offset falls outside the bounds checked below.
            option.rect = QRect(20, 30, width, LogRowDelegate::kRowHeight);
            delegate.paint(&painter, option, rows.index(0));
        }
        ASSERT_FALSE(device.inks.empty());
        // Each part's ink, as the span from its first to its last stroke or
        // glyph run; the parts in the order they were drawn.
        struct Part {
            QString what;
            double left;
            double right;
        };
        std::vector<Part> parts;
        for (const InkRecorder::Ink& ink : device.inks) {
            EXPECT_GE(ink.left, 20 - 0.5);
            EXPECT_LE(ink.right, 20 + width + 0.5);
            // Runs with equal text grow one span: 30 to 50 and 48 to 90 become 30 to 90. Runs with
            // different text stay separate parts and must keep clear of each other.
            auto same = std::find_if(parts.begin(), parts.end(), [&](const Part& p) { return p.what == ink.what; });
            if (same == parts.end()) {
                parts.push_back({ink.what, ink.left, ink.right});
            } else {
                same->left = std::min(same->left, ink.left);
                same->right = std::max(same->right, ink.right);
            }
        }
        // The graph and the hash show at every width.
        EXPECT_TRUE(std::any_of(parts.begin(), parts.end(), [](const Part& p) { return p.what == "graph"; }));
        // The comparison is with the whole short hash, so a shortened one fails even at width 60.
        EXPECT_TRUE(std::any_of(parts.begin(), parts.end(), [&](const Part& p) { return p.what == hash; }));
        // Each pair is checked once and in both directions, as drawing order need not run left to
        // right. Spans 20 to 60 and 60.4 to 90 pass; 20 to 61 and 60 to 90 fail, because 61 is
        // more than 60.5.
        for (std::size_t i = 0; i < parts.size(); ++i)
            for (std::size_t j = i + 1; j < parts.size(); ++j) {
                SCOPED_TRACE((parts[i].what + " and " + parts[j].what).toStdString());
                // A glyph run may reach a fraction of a pixel past its advance.
                EXPECT_TRUE(parts[i].right <= parts[j].left + 0.5 || parts[j].right <= parts[i].left + 0.5);
            }
    }
}

}  // namespace
}  // namespace tolvan::ui::testing
