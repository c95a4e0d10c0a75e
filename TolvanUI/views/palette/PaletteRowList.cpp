#include "TolvanUI/views/palette/PaletteRowList.h"

#include <algorithm>
#include <string_view>

#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include "TolvanCore/files/FileFinder.h"
#include "TolvanCore/text/Utf16.h"
#include "TolvanUI/models/palette/CommandPalette.h"
#include "TolvanUI/models/palette/PaletteGroups.h"
#include "TolvanUI/views/palette/PaletteViewColors.h"
#include "TolvanUI/views/theme/IconSet.h"
#include "TolvanUI/views/theme/Palette.h"

namespace tolvan::ui {
namespace {

constexpr int kRowListPad = 8;
constexpr int kRowListHeading = 22;

QFont rowListFont(const QFont& base, int size, QFont::Weight weight = QFont::Normal);

// The empty text wraps within the list, so a long one (what a root's search
// leaves out) is read whole; at least one row high.
int rowListEmptyHeight(const QFont& base, int width, const QString& text, int rowHeight) {
    const QFontMetrics metrics(rowListFont(base, 12));
    const QRect bounds =
        metrics.boundingRect(QRect(0, 0, std::max(1, width), 100000), Qt::AlignLeft | Qt::TextWordWrap, text);
    return std::max(rowHeight, bounds.height() + 4);
}

QFont rowListFont(const QFont& base, int size, QFont::Weight weight) {
    QFont font = base;
    font.setPixelSize(size);
    font.setWeight(weight);
    return font;
}

// Draws `text` from x, the characters at `positions` (indices into the
// text) semibold in the match colour; answers the x after it. Drawn in
// runs of matched and of plain characters, one call each: a call per
// character lays each out on its own, and that was most of a repaint.
// What does not fit in `maxWidth` is left out, whole characters at a time.
int rowListDrawMatched(QPainter& p, int x, int y, int maxWidth, const QString& text, const std::vector<int>& positions,
                       int size, const QColor& plain, const QColor& matched) {
    const QFont normal = rowListFont(p.font(), size);
    const QFont bold = rowListFont(p.font(), size, QFont::DemiBold);
    const QFontMetrics normalMetrics(normal);
    const QFontMetrics boldMetrics(bold);
    const int end = x + maxWidth;
    const auto isHit = [&](qsizetype i) { return std::binary_search(positions.begin(), positions.end(), int(i)); };
    for (qsizetype from = 0; from < text.size();) {
        const bool hit = isHit(from);
        qsizetype to = from + 1;
        while (to < text.size() && isHit(to) == hit) ++to;
        const QFontMetrics& metrics = hit ? boldMetrics : normalMetrics;
        QString run = text.mid(from, to - from);
        int width = metrics.horizontalAdvance(run);
        const bool cut = x + width > end;
        if (cut) {
            qsizetype kept = 0;
            width = 0;
            while (kept < run.size()) {
                const int w = metrics.horizontalAdvance(run[kept]);
                if (x + width + w > end) break;
                width += w;
                ++kept;
            }
            run.truncate(kept);
        }
        if (!run.isEmpty()) {
            p.setFont(hit ? bold : normal);
            p.setPen(hit ? matched : plain);
            p.drawText(x, y, run);
            x += width;
        }
        if (cut) break;
        from = to;
    }
    return x;
}

}  // namespace

PaletteRowList::PaletteRowList(CommandPalette& palette, QWidget* parent) : QWidget(parent), palette_(palette) {
    setMouseTracking(true);
    setObjectName(QStringLiteral("paletteRows"));
    connect(&palette, &CommandPalette::rowsChanged, this, [this] {
        relayoutRows();
        updateGeometry();
        // Painted in the turn that ranked them: a posted update waits behind
        // whatever else the window has queued, which is most of a frame.
        if (isVisible()) repaint();
        else update();
    });
    connect(&palette, &CommandPalette::selectionChanged, this, [this] {
        scrollToSelection();
        update();
    });
    connect(&palette, &CommandPalette::hoveredChanged, this, qOverload<>(&QWidget::update));
    relayoutRows();
}

std::vector<int> PaletteRowList::matchPositions(const QString& search, const QString& text) {
    std::vector<int> positions;
    if (search.isEmpty()) return positions;
    const QByteArray utf8 = text.toUtf8();
    if (text.toLower().toUtf8().size() != utf8.size()) return positions;
    // The characters the finder's own match takes, so a file found by its
    // name shows the name's letters, not the first letters of its folders
    // that happen to spell the query.
    const QByteArray query = search.toUtf8();
    const std::string_view whole(utf8.constData(), static_cast<std::size_t>(utf8.size()));
    const std::vector<std::uint32_t> bytes =
        FileFinder::highlights(std::string_view(query.constData(), static_cast<std::size_t>(query.size())), whole);
    // UTF-8 offsets to indices into the text, a character's only where it
    // starts; both halves of a surrogate pair are marked, so a run never
    // splits a character.
    for (const std::uint32_t offset : bytes) {
        if (offset >= whole.size() || (static_cast<unsigned char>(whole[offset]) & 0xC0) == 0x80) continue;
        const auto i = static_cast<qsizetype>(utf16Offset(whole, offset));
        positions.push_back(static_cast<int>(i));
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            positions.push_back(static_cast<int>(i + 1));
    }
    return positions;
}

void PaletteRowList::relayoutRows() {
    const auto& rows = palette_.rows();
    const bool unscoped = !palette_.scope().group;
    tops_.clear();
    headed_.clear();
    int y = kRowListPad;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const bool heading = unscoped && (i == 0 || rows[i - 1].group != rows[i].group);
        headed_.push_back(heading);
        if (heading) y += (i == 0 ? 2 : 8) + kRowListHeading + 2;
        tops_.push_back(y);
        y += kRowHeight;
    }
    extraHeight_ =
        rows.empty() ? 20 + rowListEmptyHeight(font(), emptyTextWidth(), palette_.emptyText(), kRowHeight) : 0;
    offset_ = 0;
}

int PaletteRowList::contentHeight() const {
    const int rows = tops_.empty() ? kRowListPad : tops_.back() + kRowHeight;
    return rows + extraHeight_;
}

int PaletteRowList::emptyTextWidth() const {
    // Before the list is first laid out it is as wide as it asks to be.
    return (width() > 0 ? width() : 660) - 2 * kRowListPad - 16;
}

QSize PaletteRowList::sizeHint() const { return {660, std::min(contentHeight(), kMaxHeight)}; }

int PaletteRowList::rowTop(int row) const { return tops_.at(static_cast<std::size_t>(row)); }

int PaletteRowList::rowAt(QPoint point) const {
    const int y = point.y() + offset_;
    for (std::size_t i = 0; i < tops_.size(); ++i)
        if (y >= tops_[i] && y < tops_[i] + kRowHeight) return static_cast<int>(i);
    return -1;
}

void PaletteRowList::scrollToSelection() {
    const int row = palette_.selection();
    if (row < 0 || row >= static_cast<int>(tops_.size())) return;
    const int top =
        tops_[static_cast<std::size_t>(row)] - (headed_[static_cast<std::size_t>(row)] ? kRowListHeading : 0);
    const int bottom = tops_[static_cast<std::size_t>(row)] + kRowHeight;
    if (top < offset_) offset_ = std::max(0, top);
    if (bottom > offset_ + height()) offset_ = bottom - height();
}

void PaletteRowList::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool dark = Palette::isDark(this);
    const QColor primary = PaletteViewColors::color(PaletteViewColors::Role::Primary, dark);
    const QColor secondary = PaletteViewColors::color(PaletteViewColors::Role::Secondary, dark);
    const QColor matched = PaletteViewColors::color(PaletteViewColors::Role::Matched, dark);
    const auto& rows = palette_.rows();
    const QString search = palette_.scope().text;
    p.translate(0, -offset_);
    const int left = kRowListPad;
    const int right = width() - kRowListPad;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const int top = tops_[i];
        if (top + kRowHeight < offset_ || top - 40 > offset_ + height()) continue;
        const PaletteItem& item = rows[i];
        if (headed_[i]) {
            p.setFont(rowListFont(font(), 11, QFont::DemiBold));
            p.setPen(secondary);
            p.drawText(QRect(left + 8, top - kRowListHeading - 2, right - left - 16, kRowListHeading),
                       Qt::AlignLeft | Qt::AlignBottom, PaletteGroups::title(item.group));
        }
        const QRect rowRect(left, top, right - left, kRowHeight);
        const bool isSelected = static_cast<int>(i) == palette_.selection();
        const bool isHovered = palette_.hovered() == item.id;
        if (isSelected || isHovered) {
            p.setPen(Qt::NoPen);
            p.setBrush(PaletteViewColors::color(
                isSelected ? PaletteViewColors::Role::Selected : PaletteViewColors::Role::Hovered, dark));
            p.drawRoundedRect(rowRect, 5, 5);
        }
        IconSet::paint(p, QRectF(left + 8, top + 4, 14, 14), QString::fromStdString(item.symbol),
                       PaletteViewColors::tone(item, dark));
        // The subtitle first, so the title knows its room.
        const QFont subFont = [&] {
            QFont f = rowListFont(font(), 11);
            f.setStyleHint(QFont::Monospace);
            f.setFamily(QStringLiteral("monospace"));
            return f;
        }();
        const QFontMetrics subMetrics(subFont);
        // Half the row at least, and whatever the title leaves free.
        const int titleNeed = QFontMetrics(rowListFont(font(), 12)).horizontalAdvance(item.title) + 6;
        const int subRoom = std::max((right - left) / 2, right - left - 8 - 16 - 8 - titleNeed - 8 - 8);
        // A pixel or two over the advance: eliding at exactly the advance
        // cuts texts that fit.
        const int subWidth = std::min(subMetrics.horizontalAdvance(item.subtitle) + 2, subRoom);
        p.setFont(subFont);
        p.setPen(secondary);
        p.drawText(QRect(right - 8 - subWidth, top, subWidth, kRowHeight), Qt::AlignRight | Qt::AlignVCenter,
                   subMetrics.elidedText(item.subtitle, Qt::ElideLeft, subWidth));
        const int textX = left + 8 + 16 + 8;
        const int textMax = right - 8 - subWidth - 8 - textX;
        const int baseline = top + 15;
        const std::vector<int> positions = matchPositions(search, item.title);
        if (item.group == PaletteItem::Group::Files) {
            const qsizetype slash = item.title.lastIndexOf(QLatin1Char('/'));
            const int nameStart = static_cast<int>(slash + 1);
            std::vector<int> namePositions;
            std::vector<int> dirPositions;
            for (const int pos : positions)
                (pos >= nameStart ? namePositions : dirPositions).push_back(pos - (pos >= nameStart ? nameStart : 0));
            int x = rowListDrawMatched(p, textX, baseline, textMax, item.title.mid(nameStart), namePositions, 12,
                                       primary, matched);
            if (slash >= 0)
                rowListDrawMatched(p, x + 6, baseline, textMax - (x + 6 - textX), item.title.left(slash), dirPositions,
                                   11, secondary, matched);
        } else {
            rowListDrawMatched(p, textX, baseline, textMax, item.title, positions, 12, primary, matched);
        }
    }
    if (rows.empty()) {
        p.setFont(rowListFont(font(), 12));
        p.setPen(secondary);
        const QString text = palette_.emptyText();
        p.drawText(QRect(left + 8, kRowListPad + 10, right - left - 16,
                         rowListEmptyHeight(font(), right - left - 16, text, kRowHeight)),
                   Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, text);
    }
}

void PaletteRowList::mouseMoveEvent(QMouseEvent* event) {
    const int row = rowAt(event->position().toPoint());
    if (row >= 0) palette_.setHovered(palette_.rows()[static_cast<std::size_t>(row)].id);
    else if (palette_.hovered()) palette_.leave(*palette_.hovered());
}

void PaletteRowList::leaveEvent(QEvent*) {
    if (palette_.hovered()) palette_.leave(*palette_.hovered());
}

void PaletteRowList::mousePressEvent(QMouseEvent* event) {
    const int row = rowAt(event->position().toPoint());
    if (row >= 0 && event->button() == Qt::LeftButton) palette_.chooseRow(row);
}

void PaletteRowList::wheelEvent(QWheelEvent* event) {
    const int maxOffset = std::max(0, contentHeight() - height());
    offset_ = std::clamp(offset_ - event->angleDelta().y() / 4, 0, maxOffset);
    update();
}

}  // namespace tolvan::ui
