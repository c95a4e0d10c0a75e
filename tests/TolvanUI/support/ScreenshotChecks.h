#pragma once
// What a person looks for in a screenshot, read from the widget as it paints
// itself: every text it draws (where, and whether its widget or a clip cuts
// it), the widgets that reach outside their parent, and how much of the
// picture is a light surface. The pictures still go to the build folder's
// "screenshots" for people to look at. GUI thread only; header-only, as the
// support library links no widgets.

#include <algorithm>
#include <cstdlib>
#include <ostream>
#include <vector>

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QWidget>

#include "TolvanUI/views/theme/ThemeController.h"

// Failures name the texts, not their bytes.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace tolvan::ui::testing {

// One run of text as it was painted, in the shot widget's coordinates.
struct ShotText {
    QString text;
    QRect rect;
    // The widget whose paint event drew it and its ancestors up to the shot
    // widget; kept for identity only, as a view may rebuild its widgets
    // after the shot.
    std::vector<const QWidget*> within;
    bool cut = false;  // part of it falls outside its widget or its painter's clip

    bool isWithin(const QWidget* area) const { return std::find(within.begin(), within.end(), area) != within.end(); }
};

struct Shot {
    Appearance look = Appearance::Light;
    QImage picture;
    std::vector<ShotText> texts;
    QStringList strayWidgets;

    // Texts a clip or a widget's edge cuts where nothing scrolls to show the rest.
    QStringList cutTexts() const {
        QStringList out;
        for (const ShotText& t : texts)
            if (t.cut) out << t.text;
        return out;
    }
    // Texts shortened with an ellipsis, but for those whose own text ends in one.
    QStringList elidedTexts(const QStringList& ownEllipses = {}) const {
        QStringList out;
        for (const ShotText& t : texts)
            if (t.text.contains(QChar(0x2026)) && !ownEllipses.contains(t.text)) out << t.text;
        return out;
    }
    // The texts drawn inside area (by it or its children), one line each,
    // top to bottom; the runs of a line are joined by a space, left to right.
    QStringList lines(const QWidget* area, const QWidget* root) const {
        const QRect box(area->mapTo(root, QPoint(0, 0)), area->size());
        std::vector<const ShotText*> inside;
        for (const ShotText& t : texts)
            if (t.isWithin(area) && box.intersects(t.rect) && !t.text.trimmed().isEmpty()) inside.push_back(&t);
        std::sort(inside.begin(), inside.end(),
                  [](const ShotText* a, const ShotText* b) { return a->rect.center().y() < b->rect.center().y(); });
        QStringList out;
        std::vector<const ShotText*> line;
        const auto flush = [&] {
            std::sort(line.begin(), line.end(),
                      [](const ShotText* a, const ShotText* b) { return a->rect.left() < b->rect.left(); });
            QStringList runs;
            for (const ShotText* t : line) runs << t->text.trimmed();
            if (!runs.isEmpty()) out << runs.join(QLatin1Char(' '));
            line.clear();
        };
        for (const ShotText* t : inside) {
            // Runs of one line share a middle within half a line's height.
            if (!line.empty() && std::abs(t->rect.center().y() - line.front()->rect.center().y()) >
                                     std::max(2, line.front()->rect.height() / 2))
                flush();
            line.push_back(t);
        }
        flush();
        return out;
    }
    // The texts drawn with their middle inside box (the shot widget's
    // coordinates), left to right along each line, top to bottom.
    QStringList textsWithin(const QRect& box) const {
        std::vector<const ShotText*> inside;
        for (const ShotText& t : texts)
            if (box.contains(t.rect.center()) && !t.text.trimmed().isEmpty()) inside.push_back(&t);
        std::stable_sort(inside.begin(), inside.end(), [](const ShotText* a, const ShotText* b) {
            if (std::abs(a->rect.center().y() - b->rect.center().y()) > a->rect.height() / 2)
                return a->rect.center().y() < b->rect.center().y();
            return a->rect.left() < b->rect.left();
        });
        QStringList out;
        for (const ShotText* t : inside) out << t->text.trimmed();
        return out;
    }
    // The share of the picture covered by blocks of light pixels only: text
    // in a dark look is light but never fills a block, a surface does.
    double lightSurfaceShare() const {
        constexpr int kBlock = 8;
        const QImage image = picture.convertToFormat(QImage::Format_RGB32);
        const int across = image.width() / kBlock;
        const int down = image.height() / kBlock;
        if (across == 0 || down == 0) return 0;
        int light = 0;
        for (int by = 0; by < down; ++by)
            for (int bx = 0; bx < across; ++bx) {
                bool all = true;
                for (int y = by * kBlock; all && y < (by + 1) * kBlock; ++y) {
                    const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
                    for (int x = bx * kBlock; all && x < (bx + 1) * kBlock; ++x)
                        all = QColor(line[x]).lightness() >= 170;
                }
                light += all ? 1 : 0;
            }
        return static_cast<double>(light) / (across * down);
    }
};

namespace detail {

// Records the text runs a widget paints; draws nothing else.
class TextRecorder : public QPaintEngine {
public:
    explicit TextRecorder(std::vector<ShotText>& texts) : QPaintEngine(AllFeatures), texts_(texts) {}
    QPointer<QWidget> painting;
    QPointer<QWidget> root;

    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState&) override {}
    Type type() const override { return User; }
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawTiledPixmap(const QRectF&, const QPixmap&, const QPointF&) override {}
    void drawImage(const QRectF&, const QImage&, const QRectF&, Qt::ImageConversionFlags) override {}
    void drawPath(const QPainterPath&) override {}
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
    void drawPolygon(const QPoint*, int, PolygonDrawMode) override {}
    void drawRects(const QRectF*, int) override {}
    void drawRects(const QRect*, int) override {}
    void drawLines(const QLineF*, int) override {}
    void drawLines(const QLine*, int) override {}
    void drawEllipse(const QRectF&) override {}
    void drawPoints(const QPointF*, int) override {}

    void drawTextItem(const QPointF& at, const QTextItem& item) override {
        const QString text = item.text();
        if (text.trimmed().isEmpty() || !painting || !root) return;
        const QTransform toDevice = painter()->deviceTransform();
        const QRectF logical(at.x(), at.y() - item.ascent(), item.width(), item.ascent() + item.descent());
        const QRect drawn = toDevice.mapRect(logical).toAlignedRect();
        // Where the widget shows: its rectangle within every ancestor's, and
        // within the painter's own clip.
        QRect shows(painting->mapTo(root, QPoint(0, 0)), painting->size());
        for (const QWidget* up = painting->parentWidget(); up && up != root->parentWidget(); up = up->parentWidget())
            shows &= QRect(up->mapTo(root, QPoint(0, 0)), up->size());
        if (painter()->hasClipping()) shows &= toDevice.mapRect(painter()->clipBoundingRect()).toAlignedRect();
        if (!shows.intersects(drawn)) return;  // painted where nothing shows: not seen at all
        // A scrolling area shows the rest of what its edge cuts in the
        // direction it scrolls.
        bool scrollsAcross = false, scrollsDown = false;
        for (const QWidget* up = painting; up && up != root->parentWidget(); up = up->parentWidget())
            if (const auto* area = qobject_cast<const QAbstractScrollArea*>(up)) {
                scrollsAcross |= area->horizontalScrollBar()->maximum() > 0;
                scrollsDown |= area->verticalScrollBar()->maximum() > 0;
            }
        // A pixel of slack: glyph boxes are rounded outward.
        const QRect slack = shows.adjusted(-1, -1, 1, 1);
        const bool cutAcross = drawn.left() < slack.left() || drawn.right() > slack.right();
        const bool cutDown = drawn.top() < slack.top() || drawn.bottom() > slack.bottom();
        std::vector<const QWidget*> within;
        for (const QWidget* up = painting; up && up != root->parentWidget(); up = up->parentWidget())
            within.push_back(up);
        texts_.push_back({text, drawn, std::move(within), (cutAcross && !scrollsAcross) || (cutDown && !scrollsDown)});
    }

private:
    std::vector<ShotText>& texts_;
};

class RecordingDevice : public QPaintDevice {
public:
    RecordingDevice(const QWidget& like, std::vector<ShotText>& texts) : like_(like), engine_(texts) {}
    QPaintEngine* paintEngine() const override { return &engine_; }
    TextRecorder& recorder() { return engine_; }

protected:
    int metric(PaintDeviceMetric metric) const override {
        switch (metric) {
            case PdmWidth: return like_.width();
            case PdmHeight: return like_.height();
            case PdmWidthMM: return like_.widthMM();
            case PdmHeightMM: return like_.heightMM();
            case PdmNumColors: return like_.colorCount();
            case PdmDepth: return like_.depth();
            case PdmDpiX: return like_.logicalDpiX();
            case PdmDpiY: return like_.logicalDpiY();
            case PdmPhysicalDpiX: return like_.physicalDpiX();
            case PdmPhysicalDpiY: return like_.physicalDpiY();
            case PdmDevicePixelRatio: return 1;
            case PdmDevicePixelRatioScaled: return static_cast<int>(devicePixelRatioFScale());
        }
        return 0;
    }

private:
    const QWidget& like_;
    mutable TextRecorder engine_;
};

// Tells the recorder which widget paints next.
class PaintWatcher : public QObject {
public:
    PaintWatcher(QWidget& root, TextRecorder& recorder) : root_(root), recorder_(recorder) {
        qApp->installEventFilter(this);
    }
    ~PaintWatcher() override { qApp->removeEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && watched->isWidgetType()) {
            auto* widget = static_cast<QWidget*>(watched);
            if (widget == &root_ || root_.isAncestorOf(widget)) recorder_.painting = widget;
        }
        return false;
    }

private:
    QWidget& root_;
    TextRecorder& recorder_;
};

inline void findStrays(const QWidget& root, const QWidget& widget, QStringList& out) {
    for (const QObject* object : widget.children()) {
        if (!object->isWidgetType()) continue;
        const auto* child = static_cast<const QWidget*>(object);
        if (child->isWindow() || !child->isVisibleTo(&root) || child->size().isEmpty()) continue;
        // What a scrolling area's viewport holds may be larger than it: the
        // area scrolls to it.
        const auto* area = qobject_cast<const QAbstractScrollArea*>(widget.parentWidget());
        const bool scrolled = area && area->viewport() == &widget;
        if (!scrolled && !widget.rect().contains(child->geometry())) {
            const QRect g = child->geometry();
            out << QStringLiteral("%1 '%2' at %3,%4 %5x%6 outside %7 '%8' %9x%10")
                       .arg(QString::fromLatin1(child->metaObject()->className()), child->objectName())
                       .arg(g.x())
                       .arg(g.y())
                       .arg(g.width())
                       .arg(g.height())
                       .arg(QString::fromLatin1(widget.metaObject()->className()), widget.objectName())
                       .arg(widget.width())
                       .arg(widget.height());
        }
        findStrays(root, *child, out);
    }
}

}  // namespace detail

// The rows of view's model that show in its viewport, top to bottom (their
// first column), read from where the view lays them out.
inline std::vector<QModelIndex> shownRows(const QAbstractItemView& view) {
    std::vector<QModelIndex> out;
    const QWidget& port = *view.viewport();
    for (int y = 0; y < port.height(); ++y)
        for (const int x : {1, port.width() / 2, port.width() - 2}) {
            const QModelIndex at = view.indexAt(QPoint(x, y));
            if (!at.isValid()) continue;
            const QModelIndex row = at.siblingAtColumn(0);
            if (out.empty() || out.back() != row) out.push_back(row);
            break;
        }
    return out;
}

// The texts drawn in each row view shows, top to bottom.
inline std::vector<QStringList> shownRowTexts(const Shot& shot, const QAbstractItemView& view, const QWidget& root) {
    std::vector<QStringList> out;
    const QPoint origin = view.viewport()->mapTo(&root, QPoint(0, 0));
    for (const QModelIndex& row : shownRows(view)) {
        QRect box = view.visualRect(row);
        box.setLeft(0);
        box.setRight(view.viewport()->width());
        out.push_back(shot.textsWithin(box.translated(origin)));
    }
    return out;
}

// The widget as it shows now: its picture, the texts it paints and the
// children that stick out of their parents.
inline Shot takeShot(QWidget& widget, Appearance look) {
    Shot shot;
    shot.look = look;
    shot.picture = widget.grab().toImage();
    detail::RecordingDevice device(widget, shot.texts);
    device.recorder().root = &widget;
    {
        detail::PaintWatcher watcher(widget, device.recorder());
        widget.render(&device, QPoint(), QRegion(), QWidget::DrawChildren);
    }
    detail::findStrays(widget, widget, shot.strayWidgets);
    return shot;
}

// Nothing cut by an edge, no child outside its parent, and in the dark look
// no light surface.
inline void expectUncutShot(const Shot& shot) {
    SCOPED_TRACE(shot.look == Appearance::Dark ? "dark" : "light");
    EXPECT_EQ(shot.cutTexts(), QStringList{});
    EXPECT_EQ(shot.strayWidgets, QStringList{});
    if (shot.look == Appearance::Dark) {
        EXPECT_LT(shot.lightSurfaceShare(), 0.002);
    }
}

// What every shot must show: all of the above, and no text shortened but
// those whose ellipsis is their own ("Take Ours…").
inline void expectSoundShot(const Shot& shot, const QStringList& ownEllipses = {}) {
    expectUncutShot(shot);
    SCOPED_TRACE(shot.look == Appearance::Dark ? "dark" : "light");
    EXPECT_EQ(shot.elidedTexts(ownEllipses), QStringList{});
}

// Writes <family>-<state>-<light|dark>.png.
inline void saveShot(const Shot& shot, const QString& family, const QString& state) {
    const QString folder = QStringLiteral(TOLVAN_SCREENSHOTS);
    QDir().mkpath(folder);
    const QString theme = shot.look == Appearance::Dark ? QStringLiteral("dark") : QStringLiteral("light");
    shot.picture.save(QStringLiteral("%1/%2-%3-%4.png").arg(folder, family, state, theme));
}

// Both looks of widget under the program's palettes: each saved, each taken
// by prepare() first, then the light look restored. The caller checks them.
template <class Prepare>
std::vector<Shot> shootBothLooks(QWidget& widget, const QString& family, const QString& state, Prepare prepare) {
    std::vector<Shot> shots;
    for (const Appearance look : {Appearance::Light, Appearance::Dark}) {
        QApplication::setPalette(ThemeController::palette(look));
        widget.setPalette(ThemeController::palette(look));
        prepare();
        shots.push_back(takeShot(widget, look));
        saveShot(shots.back(), family, state);
    }
    QApplication::setPalette(ThemeController::palette(Appearance::Light));
    return shots;
}

// Both looks, each expected sound; returned for the caller's own checks.
template <class Prepare>
std::vector<Shot> expectSoundShots(QWidget& widget, const QString& family, const QString& state, Prepare prepare,
                                   const QStringList& ownEllipses = {}) {
    std::vector<Shot> shots = shootBothLooks(widget, family, state, prepare);
    SCOPED_TRACE((family + QLatin1Char('-') + state).toStdString());
    for (const Shot& shot : shots) expectSoundShot(shot, ownEllipses);
    return shots;
}

}  // namespace tolvan::ui::testing
