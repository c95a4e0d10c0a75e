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
#include "TolvanUI/models/runtime/PaletteItem.h"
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

QFont subtitleFont(const QFont& base) {
    QFont font = rowListFont(base, 11);
    font.setStyleHint(QFont::Monospace);
    font.setFamily(QStringLiteral("monospace"));
    return font;
}

using RowText = PaletteRowList::RowText;

// The first character of a text and its length, a surrogate pair whole.
qsizetype rowListCharLength(const QString& text, qsizetype at) {
    return text[at].isHighSurrogate() && at + 1 < text.size() && text[at + 1].isLowSurrogate() ? 2 : 1;
}

// `text` in runs of matched and of plain characters (the characters at
// `positions`, indices into the text, are matched and drawn semibold), each
// measured in the font it is drawn in, laid out from x 0. One run per call
// to the painter: a call per character lays each out on its own, and that
// was most of a repaint.
std::vector<RowText> rowListRuns(const QFont& base, const QString& text, const std::vector<int>& positions, int size,
                                 bool secondary) {
    const QFontMetrics normal(rowListFont(base, size));
    const QFontMetrics bold(rowListFont(base, size, QFont::DemiBold));
    const auto isHit = [&](qsizetype i) { return std::binary_search(positions.begin(), positions.end(), int(i)); };
    std::vector<RowText> runs;
    int x = 0;
    for (qsizetype from = 0; from < text.size();) {
        const bool hit = isHit(from);
        qsizetype to = from + 1;
        while (to < text.size() && isHit(to) == hit) ++to;
        RowText run{text.mid(from, to - from), x, 0, size, hit, secondary};
        run.width = (hit ? bold : normal).horizontalAdvance(run.text);
        x += run.width;
        runs.push_back(std::move(run));
        from = to;
    }
    return runs;
}

int rowListWidth(const std::vector<RowText>& runs) { return runs.empty() ? 0 : runs.back().x + runs.back().width; }

// The runs cut to `maxWidth`, whole characters at a time, with a "…" where
// characters were left out, so a cut title never reads as a whole one: at
// the end, or (`atHead`) at the start, as a folder path is cut.
std::vector<RowText> rowListFit(const QFont& base, std::vector<RowText> runs, int maxWidth, bool atHead) {
    if (rowListWidth(runs) <= maxWidth || runs.empty()) return runs;
    const int size = runs.front().size;
    const bool secondary = runs.front().secondary;
    const QFontMetrics normal(rowListFont(base, size));
    const QFontMetrics bold(rowListFont(base, size, QFont::DemiBold));
    RowText ellipsis{QStringLiteral("…"), 0, normal.horizontalAdvance(QStringLiteral("…")), size, false, secondary};
    int room = maxWidth - ellipsis.width;
    if (atHead) std::reverse(runs.begin(), runs.end());
    std::vector<RowText> kept;
    for (RowText& run : runs) {
        const QFontMetrics& metrics = run.matched ? bold : normal;
        if (run.width <= room) {
            room -= run.width;
            kept.push_back(std::move(run));
            continue;
        }
        // Whole characters from the run's kept end while they fit.
        QString part;
        int width = 0;
        for (qsizetype i = atHead ? run.text.size() : 0; atHead ? i > 0 : i < run.text.size();) {
            qsizetype at = i;
            qsizetype length = 1;
            if (atHead) {
                at = i - 1;
                if (at > 0 && run.text[at].isLowSurrogate() && run.text[at - 1].isHighSurrogate()) --at;
                length = i - at;
            } else {
                length = rowListCharLength(run.text, at);
            }
            const int w = metrics.horizontalAdvance(run.text.mid(at, length));
            if (width + w > room) break;
            width += w;
            part = atHead ? run.text.mid(at, length) + part : part + run.text.mid(at, length);
            i = atHead ? at : at + length;
        }
        // Measured whole, the kept characters can come out wider than their
        // sum (kerning, rounding): drop more until they fit.
        while (!part.isEmpty() && metrics.horizontalAdvance(part) > room)
            part = atHead ? part.mid(rowListCharLength(part, 0)) : part.left(part.size() - 1);
        if (!part.isEmpty() && !atHead && part.back().isHighSurrogate()) part.chop(1);
        if (!part.isEmpty()) kept.push_back({part, 0, metrics.horizontalAdvance(part), size, run.matched, secondary});
        break;
    }
    kept.push_back(ellipsis);
    if (atHead) std::reverse(kept.begin(), kept.end());
    int x = 0;
    for (RowText& run : kept) {
        run.x = x;
        x += run.width;
    }
    return kept;
}

// The runs moved right by `dx`, appended to `out`.
void rowListPlace(std::vector<RowText>& out, std::vector<RowText> runs, int dx) {
    for (RowText& run : runs) {
        run.x += dx;
        out.push_back(std::move(run));
    }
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

PaletteRowList::RowLayout PaletteRowList::layoutRow(const QFont& base, int width, const PaletteItem& item,
                                                    const QString& search) {
    const int left = kRowListPad;
    const int right = width - kRowListPad;
    const std::vector<int> positions = matchPositions(search, item.title);
    // A file shows its name first, its folder after it in the secondary
    // colour; the name has the first claim on the room.
    std::vector<RowText> name;
    std::vector<RowText> folder;
    if (item.group == PaletteItem::Group::Files) {
        const qsizetype slash = item.title.lastIndexOf(QLatin1Char('/'));
        const int nameStart = static_cast<int>(slash + 1);
        std::vector<int> namePositions;
        std::vector<int> dirPositions;
        for (const int pos : positions)
            (pos >= nameStart ? namePositions : dirPositions).push_back(pos - (pos >= nameStart ? nameStart : 0));
        name = rowListRuns(base, item.title.mid(nameStart), namePositions, 12, false);
        if (slash >= 0) folder = rowListRuns(base, item.title.left(slash), dirPositions, 11, true);
    } else {
        name = rowListRuns(base, item.title, positions, 12, false);
    }
    // The title measured as it is drawn, its matched characters semibold:
    // measured plain, a title with many matches was cut by its last letters.
    const int titleNeed = rowListWidth(name) + (folder.empty() ? 0 : 6 + rowListWidth(folder));

    // Half the row at least, and whatever the title leaves free.
    const QFontMetrics subMetrics(subtitleFont(base));
    const int subRoom = std::max((right - left) / 2, right - left - 8 - 16 - 8 - titleNeed - 8 - 8);
    // A pixel or two over the advance: eliding at exactly the advance
    // cuts texts that fit.
    const int subWidth = std::min(subMetrics.horizontalAdvance(item.subtitle) + 2, subRoom);
    RowLayout layout;
    layout.subtitle = {
        subMetrics.elidedText(item.subtitle, Qt::ElideLeft, subWidth), right - 8 - subWidth, subWidth, 11, false, true};

    const int textX = left + 8 + 16 + 8;
    const int textMax = right - 8 - subWidth - 8 - textX;
    name = rowListFit(base, std::move(name), textMax, false);
    const int nameWidth = rowListWidth(name);
    rowListPlace(layout.title, std::move(name), textX);
    const int folderRoom = textMax - nameWidth - 6;
    if (!folder.empty() && folderRoom > 0)
        rowListPlace(layout.title, rowListFit(base, std::move(folder), folderRoom, true), textX + nameWidth + 6);
    return layout;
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
        const RowLayout layout = layoutRow(font(), width(), item, search);
        const int baseline = top + 15;
        for (const RowText& run : layout.title) {
            p.setFont(rowListFont(font(), run.size, run.matched ? QFont::DemiBold : QFont::Normal));
            p.setPen(run.matched ? matched : run.secondary ? secondary : primary);
            p.drawText(run.x, baseline, run.text);
        }
        p.setFont(subtitleFont(font()));
        p.setPen(secondary);
        p.drawText(QRect(layout.subtitle.x, top, layout.subtitle.width, kRowHeight), Qt::AlignRight | Qt::AlignVCenter,
                   layout.subtitle.text);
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
