/*
 * Paints the choice and turns pointer input into row numbers. The choice's changed signal adjusts
 * the scroll offset and repaints, while a left press goes through rowAt to the callback. The
 * offset is in pixels and shared by painting, hit testing and the wheel, so rowAt and paintEvent
 * must keep the same list geometry. Each show asks again whether the desktop blends, which decides
 * between a rounded slab with a shadow and a clipped square one.
 */
#include "TolvanUI/views/definitions/DefinitionPickerPanel.h"

#include <algorithm>

#include <QFontDatabase>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWheelEvent>

#include "TolvanUI/models/definitions/DefinitionChoice.h"
#include "TolvanUI/views/design/popups/PopupBackdrop.h"
#include "TolvanUI/views/theme/Palette.h"

namespace tolvan::ui {

namespace {

QColor definitionPanelRgb(double r, double g, double b, double a = 1) { return QColor::fromRgbF(r, g, b, a); }

QColor definitionPanelTint(SymbolKind kind, bool dark) {
    switch (kind) {
        case SymbolKind::Function:
        case SymbolKind::Method:
            return dark ? definitionPanelRgb(0.380, 0.686, 0.937) : definitionPanelRgb(0.188, 0.392, 0.839);
        case SymbolKind::Property:
            return dark ? definitionPanelRgb(0.878, 0.424, 0.459) : definitionPanelRgb(0.824, 0.267, 0.231);
        case SymbolKind::Constant:
            return dark ? definitionPanelRgb(0.820, 0.604, 0.400) : definitionPanelRgb(0.702, 0.420, 0);
        default: return dark ? definitionPanelRgb(0.337, 0.714, 0.761) : definitionPanelRgb(0.122, 0.478, 0.549);
    }
}

QFont definitionPanelFont(double px, bool mono, QFont::Weight weight = QFont::Normal) {
    QFont font = mono ? QFontDatabase::systemFont(QFontDatabase::FixedFont) : QFont();
    // Pixel sizes are whole numbers, so this rounds to the nearest: the badge's 9.5 becomes 10.
    font.setPixelSize(int(px + 0.5));
    font.setWeight(weight);
    return font;
}

// Shared by rowAt and paintEvent, so that a click lands on the row drawn there.
constexpr int kDefinitionPanelListTop = DefinitionChoice::kHeaderHeight + 2;

}  // namespace

// The flags and attributes keep the keyboard focus in the text view, where the picker's filter
// expects the keys to go. The choice is held by reference and must outlive the panel.
DefinitionPickerPanel::DefinitionPickerPanel(DefinitionChoice& choice, std::function<void(int)> pick)
    : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus),
      choice_(choice),
      pick_(std::move(pick)) {
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::NoFocus);
    // Without tracking, move events come only while a button is held and hovering would not show.
    setMouseTracking(true);
    connect(&choice_, &DefinitionChoice::changed, this, [this] {
        // A new list needs no reset of its own: followSelection brings the offset to the selected
        // row and clamps it to the new length.
        if (choice_.message()) scroll_ = 0;
        followSelection();
        update();
    });
}

void DefinitionPickerPanel::setBackdropBlends(bool blends) {
    blends_ = blends;
    // Without blending the margins would come out black: the window is
    // clipped to the slab, whose whole rectangle is painted.
    if (blends_) clearMask();
    else setMask(QRegion(contentRect()));
    update();
}

void DefinitionPickerPanel::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    setBackdropBlends(PopupBackdrop::blends(*this));
}

void DefinitionPickerPanel::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The mask is a fixed region, so it has to be cut again for the new size.
    if (!blends_) setMask(QRegion(contentRect()));
}

QRect DefinitionPickerPanel::contentRect() const {
    return rect().adjusted(kMarginSide, kMarginTop, -kMarginSide, -kMarginBottom);
}

int DefinitionPickerPanel::maxScroll() const {
    const int rows = int(choice_.hits().size());
    // With eight visible rows, eleven answers leave three row heights to scroll; eight or fewer
    // leave 0.
    return std::max(0, (rows - DefinitionChoice::kVisibleRows) * DefinitionChoice::kRowHeight);
}

int DefinitionPickerPanel::scrollTop() const { return scroll_; }

// Moves the offset no further than needed. With eight visible rows and offset 0, selecting row 8
// puts its bottom at nine row heights, so the offset becomes one row and rows 1 to 8 show. The
// last clamp brings the offset back to 0 when the list is short or empty.
void DefinitionPickerPanel::followSelection() {
    const int top = choice_.selected() * DefinitionChoice::kRowHeight;
    const int visible = DefinitionChoice::kVisibleRows * DefinitionChoice::kRowHeight;
    if (top < scroll_) scroll_ = top;
    if (top + DefinitionChoice::kRowHeight > scroll_ + visible) scroll_ = top + DefinitionChoice::kRowHeight - visible;
    scroll_ = std::clamp(scroll_, 0, maxScroll());
}

std::optional<int> DefinitionPickerPanel::rowAt(const QPoint& point) const {
    if (!choice_.isActive()) return std::nullopt;
    const QRect content = contentRect();
    // Measured from the top of the list, so a point on the header comes out negative and is on no
    // row.
    const int y = point.y() - content.top() - kDefinitionPanelListTop;
    if (point.x() < content.left() || point.x() >= content.right() || y < 0) return std::nullopt;
    // Stops at the last visible row; otherwise a point in the strip under the list would match a
    // row scrolled out of sight.
    if (y >= std::min<int>(int(choice_.hits().size()), DefinitionChoice::kVisibleRows) * DefinitionChoice::kRowHeight)
        return std::nullopt;
    // Scrolled down by two rows, a point on the first visible row gives 2.
    const int row = (y + scroll_) / DefinitionChoice::kRowHeight;
    if (row >= int(choice_.hits().size())) return std::nullopt;
    return row;
}

void DefinitionPickerPanel::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    // The picker hides this window during the call, so nothing follows it.
    if (const auto row = rowAt(event->position().toPoint())) pick_(*row);
}

void DefinitionPickerPanel::mouseMoveEvent(QMouseEvent* event) {
    const auto row = rowAt(event->position().toPoint());
    // Repaints when the pointer changes rows, not at every move; two empty values compare equal,
    // so moving about outside the rows costs nothing.
    if (row == hovered_) return;
    hovered_ = row;
    update();
}

void DefinitionPickerPanel::leaveEvent(QEvent*) {
    hovered_.reset();
    update();
}

void DefinitionPickerPanel::wheelEvent(QWheelEvent* event) {
    // Touchpads report pixels, which are used as they are. Wheels report eighths of a degree: a
    // usual notch of 120 is 15 degrees and scrolls 30 pixels. Turning up is positive, hence the
    // subtraction below. The selection stays where it is and may scroll out of view.
    const int delta = event->pixelDelta().isNull() ? event->angleDelta().y() / 8 * 2 : event->pixelDelta().y();
    scroll_ = std::clamp(scroll_ - delta, 0, maxScroll());
    update();
}

void DefinitionPickerPanel::paintEvent(QPaintEvent*) {
    const bool dark = Palette::isDark(this);
    const QColor primary = dark ? definitionPanelRgb(0.929, 0.929, 0.929) : definitionPanelRgb(0.067, 0.067, 0.067);
    const QColor secondary = dark ? definitionPanelRgb(0.561, 0.561, 0.561) : definitionPanelRgb(0.420, 0.420, 0.420);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRect content = contentRect();
    if (blends_) {
        // The slab: a soft shadow, the surface and a hairline border.
        for (int i = 1; i <= 6; ++i) {
            QPainterPath shadow;
            // Six faint layers, each a pixel wider than the last and all 2 lower than the slab,
            // add up to a shadow that is darkest at its edge. The largest reaches 6 to the sides,
            // 4 above and 8 below, which the window's margins must have room for.
            shadow.addRoundedRect(QRectF(content).adjusted(-i, -i + 2, i, i + 2), 9 + i, 9 + i);
            p.fillPath(shadow, QColor(0, 0, 0, dark ? 10 : 5));
        }
        QPainterPath slab;
        // The half-pixel inset centres the one-pixel pen on whole pixels, which keeps the border
        // sharp.
        slab.addRoundedRect(QRectF(content).adjusted(0.5, 0.5, -0.5, -0.5), 9, 9);
        p.fillPath(slab, Palette::color(PaletteRole::Panel, dark));
        p.setPen(QPen(Palette::color(PaletteRole::Line, dark), 1));
        p.drawPath(slab);
    } else {
        // Square corners: the rounded ones would show the black behind them.
        p.fillRect(content, Palette::color(PaletteRole::Panel, dark));
        p.setPen(QPen(Palette::color(PaletteRole::Edge, dark), 1));
        p.drawRect(QRectF(content).adjusted(0.5, 0.5, -0.5, -0.5));
    }

    if (const auto& message = choice_.message()) {
        p.setFont(definitionPanelFont(12, false));
        const QRect line = content.adjusted(12, 0, -12, 0);
        p.setPen(secondary);
        p.drawEllipse(QRectF(line.left(), line.center().y() - 6, 12, 12));
        p.drawText(QRectF(line.left(), line.center().y() - 6, 12, 12), Qt::AlignCenter, QStringLiteral("?"));
        p.setPen(primary);
        // The text starts 18 in, past the 12-wide circle and a gap of 6, and is shortened to the
        // width left after that.
        p.drawText(line.adjusted(18, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft,
                   p.fontMetrics().elidedText(*message, Qt::ElideRight, line.width() - 18));
        return;
    }
    // Header: "Choose declaration of" name ... count.
    const QRect header(content.left() + 16, content.top(), content.width() - 32, DefinitionChoice::kHeaderHeight);
    const QFont headerFont = definitionPanelFont(11, false, QFont::DemiBold);
    const QFont nameFont = definitionPanelFont(11, true, QFont::DemiBold);
    p.setFont(headerFont);
    p.setPen(secondary);
    const QString lead = QStringLiteral("Choose declaration of");
    // One baseline for the lead, the name and the count, so that the different fonts line up.
    const int baseline = header.bottom() - 6;
    p.drawText(QPoint(header.left(), baseline), lead);
    int x = header.left() + p.fontMetrics().horizontalAdvance(lead) + 4;
    p.setFont(nameFont);
    p.setPen(primary);
    p.drawText(QPoint(x, baseline), choice_.name());
    p.setFont(definitionPanelFont(11, true));
    p.setPen(secondary);
    const QString count = QString::number(choice_.hits().size());
    p.drawText(QPoint(header.right() - p.fontMetrics().horizontalAdvance(count), baseline), count);

    const QRect list(
        content.left() + 4, content.top() + kDefinitionPanelListTop, content.width() - 8,
        std::min<int>(int(choice_.hits().size()), DefinitionChoice::kVisibleRows) * DefinitionChoice::kRowHeight);
    // Rows cut by the scroll offset would otherwise paint over the header or below the list.
    p.setClipRect(list);
    const QFont labelFont = definitionPanelFont(12, false, QFont::DemiBold);
    const QFont small = definitionPanelFont(11, false);
    const QFont mono = definitionPanelFont(11, true);
    const QFont badge = definitionPanelFont(9.5, true, QFont::Bold);
    // Starts at the first row at least partly in view. Scrolled by one and a half rows, that is
    // row 1, whose box begins half a row above the list.
    for (int row = scroll_ / DefinitionChoice::kRowHeight; row < int(choice_.hits().size()); ++row) {
        const QRect box(list.left(), list.top() + row * DefinitionChoice::kRowHeight - scroll_, list.width(),
                        DefinitionChoice::kRowHeight);
        if (box.top() > list.bottom()) break;
        const SymbolHit& hit = choice_.hits()[std::size_t(row)];
        const bool selected = row == choice_.selected();
        // An empty hovered_ equals no row.
        const bool hovering = hovered_ == row;
        if (selected || hovering) {
            QPainterPath fill;
            fill.addRoundedRect(QRectF(box), 5, 5);
            // The selected row keeps its stronger fill when the pointer is on it too.
            const double opacity = selected ? (dark ? 0.09 : 0.07) : (dark ? 0.05 : 0.04);
            p.fillPath(fill,
                       dark ? QColor::fromRgbF(1, 1, 1, opacity) : QColor::fromRgbF(0.067, 0.067, 0.067, opacity));
        }
        const QColor tint = definitionPanelTint(hit.kind, dark);
        const QRectF glyph(box.left() + 8, box.top() + 6, 16, 16);
        QPainterPath square;
        square.addRoundedRect(glyph, 4, 4);
        p.fillPath(square, Palette::withOpacity(tint, 0.14));
        p.setFont(badge);
        p.setPen(tint);
        p.drawText(glyph, Qt::AlignCenter, DefinitionChoice::letter(hit.kind));

        const int textLeft = int(glyph.right()) + 8;
        const int right = box.right() - 8;
        const QString where = DefinitionChoice::location(hit);
        p.setFont(mono);
        // The location takes its own width plus 2, but at most half the room: with 300 available,
        // a text of 200 is held to 150. It is shortened from the left, so its end stays readable.
        const int whereWidth = std::min(p.fontMetrics().horizontalAdvance(where) + 2, (right - textLeft) / 2);
        const int first = box.top() + 5 + 13;
        p.setPen(secondary);
        p.drawText(QPoint(right - whereWidth, first), p.fontMetrics().elidedText(where, Qt::ElideLeft, whereWidth));
        p.setFont(labelFont);
        p.setPen(primary);
        const QString label = DefinitionChoice::label(hit);
        // Sets aside 60 for the kind's word after the label. With 300 between the edges and a
        // location of 100, the label gets 300 - 100 - 8 - 60 = 132; when little is left, the floor
        // of 40 below still shows a piece of it.
        const int labelRoom = right - whereWidth - 8 - textLeft - 60;
        const QString shown = p.fontMetrics().elidedText(label, Qt::ElideRight, std::max(labelRoom, 40));
        p.drawText(QPoint(textLeft, first), shown);
        // Measured on the shortened label and before the font changes, so the word follows what is
        // really drawn.
        const int wordLeft = textLeft + p.fontMetrics().horizontalAdvance(shown) + 6;
        p.setFont(small);
        p.setPen(secondary);
        p.drawText(QPoint(wordLeft, first), DefinitionChoice::word(hit.kind));
        p.setFont(mono);
        p.drawText(QPoint(textLeft, first + 16),
                   p.fontMetrics().elidedText(QString::fromStdString(hit.signature), Qt::ElideRight, right - textLeft));
    }
}

}  // namespace tolvan::ui
