/*
 * Puts a PatchTextView in a scroll area, with the gutter in the left viewport margin and the find
 * bar, while open, in the top one. Sizes flow one way: show() hands over the document and fits the
 * gutter, the gutter's thickness sets the margins, and the viewport these leave is the least size
 * of the text view. Vertical positions are pixels of the text view, equal to the scroll bar's
 * value, so PatchPane can save a row's offset with visibleTop() and return to it with scrollToY().
 * The vertical bar gets a style of its own that changes only how it is painted.
 */
#include "TolvanUI/views/patch/PatchScrollView.h"

#include <algorithm>
#include <cmath>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionComplex>

#include "TolvanUI/models/patch/PatchDocument.h"
#include "TolvanUI/models/theme/PaletteColors.h"
#include "TolvanUI/views/definitions/DefinitionLinker.h"
#include "TolvanUI/views/patch/PatchDefinitionHost.h"
#include "TolvanUI/views/patch/PatchFindBar.h"
#include "TolvanUI/views/patch/PatchGutter.h"
#include "TolvanUI/views/patch/PatchTextView.h"
#include "TolvanUI/views/theme/Palette.h"

namespace tolvan::ui {
namespace {

// The application's style for the vertical scroll bar, drawn in bands of
// fewer than 96 scan lines. The raster engine splits a blend that tall over a
// thread pool and waits for it; the bar's full-height groove and lines would
// do that on every scroll step, and on a busy machine the wait for the pool's
// threads is what made the slow frames. Each band is drawn into a small image
// (the style sets clips of its own, so only the image's edge bounds it
// safely) and laid on the bar on this thread. Everything else goes to the
// style as is.
class PatchScrollViewBarStyle final : public QStyle {
public:
    explicit PatchScrollViewBarStyle(QObject* parent) { setParent(parent); }

    // Looked up on each call and not stored, because QApplication::setStyle() deletes the style it
    // replaces.
    static QStyle* base() { return QApplication::style(); }

    // Runs the style once per band over the whole bar and keeps one slice each time. A bar 150
    // high is drawn at tops 0, 64 and 128, with heights 64, 64 and 22.
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget) const override {
        constexpr int kBand = 64;
        const QRect area = option->rect;
        // Without a widget there is no pixel ratio to size the image by, so that case goes
        // straight to the style, as does a bar that fits in one band.
        if (control != CC_ScrollBar || area.height() <= kBand || !widget)
            return base()->drawComplexControl(control, option, painter, widget);
        const qreal ratio = widget->devicePixelRatioF();
        // Rounded up so that a fractional ratio does not cut the last column: 15 wide at 1.25 is
        // 18.75, so 19 pixels.
        const QSize size(static_cast<int>(std::ceil(area.width() * ratio)), static_cast<int>(std::ceil(kBand * ratio)));
        if (band_.size() != size || band_.devicePixelRatio() != ratio) {
            band_ = QImage(size, QImage::Format_ARGB32_Premultiplied);
            band_.setDevicePixelRatio(ratio);
        }
        for (int top = area.top(); top <= area.bottom(); top += kBand) {
            // The image still holds the previous band, which would show through wherever the style
            // paints nothing or blends.
            band_.fill(Qt::transparent);
            {
                // The inner block ends this painter before the image is read below and refilled
                // for the next band.
                QPainter into(&band_);
                into.setRenderHints(painter->renderHints());
                into.setFont(painter->font());
                // Puts the band's top left corner on the image's origin. The option keeps its full
                // rectangle, so the style lays out groove and slider as for the whole bar and the
                // bands join up.
                into.translate(-area.left(), -top);
                base()->drawComplexControl(control, option, &into, widget);
            }
            // QRect::bottom() is the last line inside the rectangle, hence the + 1 here and the <=
            // in the loop.
            const int height = std::min(kBand, area.bottom() + 1 - top);
            // The target is in the bar's logical coordinates, the source in the image's own
            // pixels, hence the ratio in the source only.
            painter->drawImage(QRectF(area.left(), top, area.width(), height), band_,
                               QRectF(0, 0, area.width() * ratio, height * ratio));
        }
    }

    // Functions for which QStyle has a default, such as this one and itemTextRect(), need
    // forwarding too: otherwise QStyle's plain version would run in place of the application
    // style's.
    void polish(QWidget* widget) override { base()->polish(widget); }
    void unpolish(QWidget* widget) override { base()->unpolish(widget); }
    void polish(QPalette& palette) override { base()->polish(palette); }
    QPalette standardPalette() const override { return base()->standardPalette(); }
    QRect itemTextRect(const QFontMetrics& metrics, const QRect& rect, int flags, bool enabled,
                       const QString& text) const override {
        return base()->itemTextRect(metrics, rect, flags, enabled, text);
    }
    QRect itemPixmapRect(const QRect& rect, int flags, const QPixmap& pixmap) const override {
        return base()->itemPixmapRect(rect, flags, pixmap);
    }
    void drawItemText(QPainter* painter, const QRect& rect, int flags, const QPalette& palette, bool enabled,
                      const QString& text, QPalette::ColorRole role) const override {
        base()->drawItemText(painter, rect, flags, palette, enabled, text, role);
    }
    void drawItemPixmap(QPainter* painter, const QRect& rect, int alignment, const QPixmap& pixmap) const override {
        base()->drawItemPixmap(painter, rect, alignment, pixmap);
    }
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override {
        base()->drawPrimitive(element, option, painter, widget);
    }
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
        base()->drawControl(element, option, painter, widget);
    }
    QRect subElementRect(SubElement element, const QStyleOption* option, const QWidget* widget) const override {
        return base()->subElementRect(element, option, widget);
    }
    // Hit tests and subControlRect() get the option for the whole bar, so the bands never affect
    // where a click lands.
    SubControl hitTestComplexControl(ComplexControl control, const QStyleOptionComplex* option, const QPoint& point,
                                     const QWidget* widget) const override {
        return base()->hitTestComplexControl(control, option, point, widget);
    }
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl sub,
                         const QWidget* widget) const override {
        return base()->subControlRect(control, option, sub, widget);
    }
    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override {
        return base()->pixelMetric(metric, option, widget);
    }
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget) const override {
        return base()->sizeFromContents(type, option, size, widget);
    }
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* data) const override {
        return base()->styleHint(hint, option, widget, data);
    }
    QPixmap standardPixmap(StandardPixmap pixmap, const QStyleOption* option, const QWidget* widget) const override {
        return base()->standardPixmap(pixmap, option, widget);
    }
    QIcon standardIcon(StandardPixmap icon, const QStyleOption* option, const QWidget* widget) const override {
        return base()->standardIcon(icon, option, widget);
    }
    QPixmap generatedIconPixmap(QIcon::Mode mode, const QPixmap& pixmap, const QStyleOption* option) const override {
        return base()->generatedIconPixmap(mode, pixmap, option);
    }
    int layoutSpacing(QSizePolicy::ControlType first, QSizePolicy::ControlType second, Qt::Orientation orientation,
                      const QStyleOption* option, const QWidget* widget) const override {
        return base()->layoutSpacing(first, second, orientation, option, widget);
    }

private:
    // Mutable because the drawing functions are const. Each bar has its own style object, so panes
    // of different widths do not keep resizing one shared image.
    mutable QImage band_;  // reused from frame to frame
};

}  // namespace

// The gutter has to exist before the first placeGutter(), which uses it unchecked; the find bar
// may still be null there.
PatchScrollView::PatchScrollView(QWidget* parent)
    : QScrollArea(parent), textView_(new PatchTextView), gutter_(nullptr), findBar_(nullptr) {
    setFrameShape(QFrame::NoFrame);
    // fitWidth() and fitHeight() set the text view's size; a resizable widget would have it set by
    // the scroll area as well.
    setWidgetResizable(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setWidget(textView_);
    // Focus given to the pane goes on to the text view, which has the caret.
    setFocusProxy(textView_);
    // Owned by the bar: the bar keeps only a guarded pointer to its style.
    verticalScrollBar()->setStyle(new PatchScrollViewBarStyle(verticalScrollBar()));
    gutter_ = new PatchGutter(textView_, this);
    linker_ = new DefinitionLinker(std::make_unique<PatchDefinitionHost>(*textView_), this);
    linker_->setAccepts(PatchDefinitionHost::acceptsFor(*textView_));
    linker_->setLocate(PatchDefinitionHost::locateFor(*textView_));
    // Another thickness moves the viewport's left edge and changes its width, so the text goes
    // back to its first column.
    connect(gutter_, &PatchGutter::thicknessChanged, this, [this] {
        placeGutter();
        horizontalScrollBar()->setValue(0);
    });
    // The gutter draws from the text view's position, so it follows every scroll.
    connect(verticalScrollBar(), &QScrollBar::valueChanged, gutter_, qOverload<>(&QWidget::update));
    findBar_ = new PatchFindBar(*this);
    connect(findBar_, &PatchFindBar::visibilityChanged, this, &PatchScrollView::placeGutter);
    // The seed counts only for opening the bar; the flag of findNext() is true for searching
    // backwards.
    textView_->setOnFind([this](PatchTextView::Find find, const std::optional<QString>& seed) {
        switch (find) {
            case PatchTextView::Find::Open: findBar_->open(seed); break;
            case PatchTextView::Find::Next: findBar_->findNext(false); break;
            case PatchTextView::Find::Previous: findBar_->findNext(true); break;
        }
    });
    placeGutter();
    textView_->resize(viewport()->size());
}

PatchScrollView::~PatchScrollView() = default;

// Must run whenever the gutter's thickness, the find bar's visibility or the pane's size changes.
// isVisibleTo() also gives the right answer while the pane itself is hidden.
void PatchScrollView::placeGutter() {
    // The find bar, while open, takes a strip across the top of the pane.
    const int bar = findBar_ && findBar_->isVisibleTo(this) ? findBar_->sizeHint().height() : 0;
    // Sets the margins first, since the gutter is placed by the viewport that results. With
    // thickness 40 and a bar of 30, the viewport starts at (40, 30) and the gutter at (0, 30).
    setViewportMargins(gutter_->thickness(), bar, 0, 0);
    const QRect area = viewport()->geometry();
    gutter_->setGeometry(area.left() - gutter_->thickness(), area.top(), gutter_->thickness(), area.height());
    if (bar > 0) findBar_->setGeometry(frameWidth(), frameWidth(), width() - 2 * frameWidth(), bar);
}

// Scrolls only if the character lies outside the viewport or too near its edge: it keeps a quarter
// of the width at the sides and two lines above and below where the range allows.
void PatchScrollView::reveal(qsizetype offset) {
    const auto& doc = textView_->document();
    if (!doc) return;
    const QRectF box = textView_->characterRect(offset);
    ensureVisible(static_cast<int>(box.center().x()), static_cast<int>(box.center().y()), viewport()->width() / 4,
                  static_cast<int>(std::ceil(textView_->lineHeight() * 2)));
}

// Sets no scroll position; that is left to the caller. The gutter is fitted before the text,
// because its thickness takes width from the viewport that fitWidth() reads.
void PatchScrollView::show(std::shared_ptr<const PatchDocument> document) {
    // Digits and side are read before the move below empties the pointer. A largest line number of
    // 1204 gives 4 digits; without a document the gutter gets 3 digits and two columns.
    const int digits = document ? static_cast<int>(QString::number(document->maxLineNumber()).size()) : 3;
    const bool unified = !document || document->side() == PatchDocument::Side::Unified;
    textView_->setDocument(std::move(document));
    gutter_->setDigits(digits);
    gutter_->setColumns(unified ? 2 : 1);
    gutter_->fit();
    fitWidth();
    fitHeight();
    textView_->update();
}

// The wider of the longest line and the viewport. With an advance of 8 and 120 columns the text
// wants 1000: a viewport of 800 then scrolls sideways, and one of 1200 stretches the view to 1200.
void PatchScrollView::fitWidth() {
    const auto& doc = textView_->document();
    const int wanted = doc ? static_cast<int>(std::ceil(textView_->advance() * doc->columns() + 40)) : 40;
    const int width = std::max(wanted, viewport()->width());
    if (textView_->width() != width) textView_->resize(width, textView_->height());
}

void PatchScrollView::fitHeight() {
    const auto& doc = textView_->document();
    const double rows = doc ? doc->rowCount() : 0;
    const int wanted = static_cast<int>(std::ceil(textView_->lineHeight() * rows + 2 * PatchTextView::kInsetY));
    // Comes before the resize, which cannot go below the minimum height left by a longer document.
    textView_->setMinimumHeight(wanted);
    const int height = std::max(wanted, viewport()->height());
    if (textView_->height() != height) textView_->resize(textView_->width(), height);
    verticalScrollBar()->setSingleStep(static_cast<int>(textView_->lineHeight()));
}

// Takes a y of the text view and limits it to the scrollable range. With a height of 2000 in a
// viewport of 600, 1700 becomes 1400 and -2 becomes 0. The max() keeps the upper bound from going
// below 0, which std::clamp does not allow.
void PatchScrollView::scrollToY(double y, bool resetX) {
    const int maxY = std::max(0, textView_->height() - viewport()->height());
    if (resetX) horizontalScrollBar()->setValue(0);
    verticalScrollBar()->setValue(std::clamp(static_cast<int>(std::lround(y)), 0, maxY));
}

double PatchScrollView::visibleTop() const { return verticalScrollBar()->value(); }

// A row showing only in part still counts. When there is none, PatchPane::runHunkKey() takes the
// row at the top of the pane instead.
std::optional<int> PatchScrollView::visibleCaretRow() const {
    const auto& doc = textView_->document();
    if (!doc || doc->rowCount() == 0) return std::nullopt;
    const auto r = doc->row(textView_->caret());
    if (!r) return std::nullopt;
    const QRectF visible(horizontalScrollBar()->value(), visibleTop(), viewport()->width(), viewport()->height());
    return textView_->rect(*r).intersects(visible) ? r : std::nullopt;
}

// Relies on headers() being in ascending order for the binary searches. With headers at rows 0, 12
// and 30 and row 12 on top, a step forward goes to 30 and a step back to 0; with row 13 on top,
// back goes to 12.
void PatchScrollView::jumpHunk(int step) {
    const auto& doc = textView_->document();
    if (!doc || doc->headers().empty()) return;
    // Looks 2 px below the top to match the 2 px left above a header after a jump, so the header
    // just jumped to counts as the current row and is not chosen again.
    const int first = textView_->row(visibleTop() + 2).value_or(0);
    std::optional<int> target;
    const auto& headers = doc->headers();
    if (step > 0) {
        const auto it = std::upper_bound(headers.begin(), headers.end(), first);
        if (it != headers.end()) target = *it;
    } else {
        const auto it = std::lower_bound(headers.begin(), headers.end(), first);
        if (it != headers.begin()) target = *(it - 1);
    }
    if (target) {
        scrollToY(textView_->rect(*target).top() - 2, false);
        // The caret moves along because the hunk keys act on its row while that is visible.
        textView_->setCaret(doc->starts()[static_cast<std::size_t>(*target)]);
    } else if (step < 0) {
        // No header above: show the very top, including rows before the first header, and put the
        // caret on that header. A step forward past the last header changes nothing.
        scrollToY(0, false);
        textView_->setCaret(doc->starts()[static_cast<std::size_t>(headers.front())]);
    }
}

// Qt sends this for the viewport, so a scroll bar that appears or new margins lead here too.
// placeGutter() may resize the viewport once more; with the same margins its geometry stays put
// and the cycle ends.
void PatchScrollView::resizeEvent(QResizeEvent* event) {
    QScrollArea::resizeEvent(event);
    placeGutter();
    fitWidth();
    fitHeight();
}

void PatchScrollView::changeEvent(QEvent* event) {
    QScrollArea::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) {
        viewport()->update();
        // The gutter lies beside the viewport, so repainting the viewport does not reach it.
        gutter_->update();
    }
}

}  // namespace tolvan::ui
