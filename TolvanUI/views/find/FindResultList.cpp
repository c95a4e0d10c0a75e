/*
 * Shows the hits as one flat list whose rows are file headers, matching lines or More rows. The
 * model holds the files and the rows, and rows point into the files by index, so both are replaced
 * together in one reset. The delegate paints straight from the model's public fields, and the view
 * writes the selected hit and the hovered row id there and then repaints the viewport. Mouse input
 * is turned into signals according to the kind of row under it; opening and copying are left to
 * whoever listens.
 */
#include "TolvanUI/views/find/FindResultList.h"

#include <cmath>

#include <QAbstractListModel>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>

#include "TolvanUI/views/design/PartPaint.h"
#include "TolvanUI/views/find/FindPanelTone.h"

namespace tolvan::ui {

class FindResultRows : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;
    // The list has no tree below it, so a valid parent has no rows, as Qt expects of a list model.
    int rowCount(const QModelIndex& parent) const override {
        return parent.isValid() ? 0 : static_cast<int>(lists.rows.size());
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || index.row() >= rowCount({})) return {};
        const FindPanelRow& row = lists.rows[static_cast<std::size_t>(index.row())];
        if (role == Qt::DisplayRole) {
            const TextFileHits& file = files[row.file];
            if (row.kind == FindPanelRow::Kind::File) return QString::fromStdString(file.path);
            if (row.kind == FindPanelRow::Kind::More) return FindPanelRows::moreText(file);
            return QString::number(file.lines[row.line].line) + QLatin1Char(' ') +
                   QString::fromStdString(file.lines[row.line].text);
        }
        if (role == Qt::UserRole) return row.id;
        return {};
    }
    // All three parts change between begin and end, so the view drops its old indexes and never
    // meets rows that point into other files. The selected hit and the hovered id are kept as they
    // were.
    void reset(std::vector<TextFileHits> f, FindPanelRows::Lists l, FindPanelRows::RootName n) {
        beginResetModel();
        files = std::move(f);
        lists = std::move(l);
        rootName = std::move(n);
        endResetModel();
    }
    std::vector<TextFileHits> files;
    FindPanelRows::Lists lists;
    // May be empty; a file header then shows the root as the file itself carries it.
    FindPanelRows::RootName rootName;
    // Counts hits, not rows: it is compared with the index of a line row, and headers and More
    // rows are left out of that count.
    std::int64_t selected = 0;
    // The id of the line or More row under the pointer, empty when there is none or when it is a
    // file header.
    QString hovered;
};

namespace {

class FindResultDelegate : public QStyledItemDelegate {
public:
    FindResultDelegate(FindResultRows& rows, QWidget* view) : QStyledItemDelegate(view), rows_(rows), view_(view) {}

    // Headers are 30 high and the other rows 22. The paint methods take their width from the
    // option's rectangle, not from the 100 given here.
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const override {
        const FindPanelRow& row = rows_.lists.rows[static_cast<std::size_t>(index.row())];
        return {100,
                row.kind == FindPanelRow::Kind::File ? FindResultList::kFileRowHeight : FindResultList::kLineRowHeight};
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const FindPanelRow& row = rows_.lists.rows[static_cast<std::size_t>(index.row())];
        const TextFileHits& file = rows_.files[row.file];
        const bool dark = FindPanelTone::isDark(view_);
        // The methods below change font, pen and render hints; restoring the painter keeps those
        // from leaking into the next row.
        painter->save();
        const QRectF r = QRectF(option.rect).adjusted(8, 0, -8, 0);
        if (row.kind == FindPanelRow::Kind::File) paintFile(*painter, r, file, dark);
        else if (row.kind == FindPanelRow::Kind::More) paintMore(*painter, r, row, file, dark);
        else paintLine(*painter, r, row, file.lines[row.line], dark);
        painter->restore();
    }

private:
    // Fills the row from both ends: icon and name move x to the right, count and root name move
    // right to the left, and the folder gets what remains. In a row 820 wide, x starts at 8 + 24 =
    // 32 and right at 812; a count 20 wide then leaves right at 784.
    void paintFile(QPainter& p, const QRectF& r, const TextFileHits& file, bool dark) const {
        // The upper 8 of the 30 pixels stay empty as a gap to the file before, which leaves 22 for
        // the content, as high as a line row.
        const QRectF content(r.left(), r.top() + 8, r.width(), r.height() - 8);
        const QFont icon = PartPaint::font(11, QFont::Medium);
        p.setFont(icon);
        p.setPen(FindPanelTone::color(FindPanelTone::FileIcon, dark));
        // A page with a folded corner stands for the file.
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF page(content.left() + 3, content.center().y() - 6, 9, 12);
        p.drawRoundedRect(page, 1.5, 1.5);
        p.drawLine(QPointF(page.left() + 2.5, page.top() + 4), QPointF(page.right() - 2.5, page.top() + 4));
        p.drawLine(QPointF(page.left() + 2.5, page.top() + 7), QPointF(page.right() - 2.5, page.top() + 7));
        double x = content.left() + 16 + 8;
        double right = content.right();
        // The count and the root name sit at the right edge.
        p.setFont(PartPaint::font(11, QFont::Normal, true));
        p.setPen(FindPanelTone::color(FindPanelTone::Secondary, dark));
        const QString count = FindPanelRows::countText(file);
        const double countWidth = std::ceil(p.fontMetrics().horizontalAdvance(count)) + 1;
        p.drawText(QRectF(right - countWidth, content.top(), countWidth, content.height()), Qt::AlignVCenter, count);
        right -= countWidth + 8;
        p.setFont(PartPaint::font(11));
        if (rows_.lists.severalRoots) {
            const QString root = rows_.rootName ? rows_.rootName(file.root) : QString::fromStdString(file.root);
            // A long root name is cut to the space between the icon and the count.
            const double w = std::min<double>(std::ceil(p.fontMetrics().horizontalAdvance(root)) + 1, right - x);
            p.drawText(QRectF(right - w, content.top(), w, content.height()), Qt::AlignVCenter,
                       p.fontMetrics().elidedText(root, Qt::ElideRight, static_cast<int>(w)));
            right -= w + 8;
        }
        p.setFont(PartPaint::font(12, QFont::DemiBold));
        p.setPen(FindPanelTone::color(FindPanelTone::Primary, dark));
        const QString name = FindPanelRows::fileName(file.path);
        const double nameWidth = std::min<double>(std::ceil(p.fontMetrics().horizontalAdvance(name)) + 1, right - x);
        p.drawText(QRectF(x, content.top(), nameWidth, content.height()), Qt::AlignVCenter,
                   p.fontMetrics().elidedText(name, Qt::ElideRight, static_cast<int>(nameWidth)));
        x += nameWidth + 8;
        // The folder is drawn only if something is left after the name and an 8 pixel gap. It is
        // elided on the left, so the part nearest the file stays readable.
        if (const auto folder = FindPanelRows::folder(file.path); folder && right - 8 > x) {
            p.setFont(PartPaint::font(11));
            p.setPen(FindPanelTone::color(FindPanelTone::Secondary, dark));
            const int w = static_cast<int>(right - 8 - x);
            p.drawText(QRectF(x, content.top(), w, content.height()), Qt::AlignVCenter,
                       p.fontMetrics().elidedText(*folder, Qt::ElideLeft, w));
        }
    }

    // Under the last listed line, where the number column ends, like a link.
    void paintMore(QPainter& p, const QRectF& r, const FindPanelRow& row, const TextFileHits& file, bool dark) const {
        if (row.id == rows_.hovered)
            PartPaint::fillRounded(p, r, 5, FindPanelTone::color(FindPanelTone::Hovered, dark));
        // 8 + 48 is the inset and text offset that paintLine uses, so this text starts right below
        // the text of the lines.
        const QRectF inner = r.adjusted(8 + 48, 0, -8, 0);
        QFont font = PartPaint::font(11);
        font.setUnderline(row.id == rows_.hovered);
        p.setFont(font);
        p.setPen(FindPanelTone::color(FindPanelTone::Secondary, dark));
        p.drawText(inner, Qt::AlignVCenter,
                   p.fontMetrics().elidedText(FindPanelRows::moreText(file), Qt::ElideRight, int(inner.width())));
    }

    void paintLine(QPainter& p, const QRectF& r, const FindPanelRow& row, const TextLineHit& line, bool dark) const {
        // The selected look wins over the hovered one, so a row never gets both fills.
        const bool selected = row.index == rows_.selected;
        const bool hovered = !selected && row.id == rows_.hovered;
        if (selected || hovered)
            PartPaint::fillRounded(
                p, r, 5, FindPanelTone::color(selected ? FindPanelTone::Selected : FindPanelTone::Hovered, dark));
        const QRectF inner = r.adjusted(8, 0, -8, 0);
        const QFont mono11 = PartPaint::font(11, QFont::Normal, true);
        const QFont mono12 = PartPaint::font(12, QFont::Normal, true);
        // Both texts share the first baseline.
        const double baseline =
            inner.top() + (inner.height() + QFontMetricsF(mono12).ascent() - QFontMetricsF(mono12).descent()) / 2;
        p.setFont(mono11);
        p.setPen(FindPanelTone::color(FindPanelTone::Secondary, dark));
        const QString number = QString::number(line.line);
        // The number is right-aligned to end at 40, 8 pixels before the text at 48: one that is 21
        // wide starts at 19. A wider number grows to the left and does not push the text.
        p.drawText(QPointF(inner.left() + 40 - p.fontMetrics().horizontalAdvance(number), baseline), number);
        p.setFont(mono12);
        const QFontMetricsF metrics(mono12);
        double x = inner.left() + 48;
        const double end = inner.right();
        // Each piece starts where the last one ended. With 80 pixels left before the end, a piece
        // 120 wide is elided to 80; pieces that would start at the end or beyond are not drawn.
        for (const FindLinePiece& piece : FindPanelRows::pieces(line)) {
            if (x >= end) break;
            const QString text = metrics.elidedText(piece.text, Qt::ElideRight, end - x);
            const double w = metrics.horizontalAdvance(text);
            if (piece.marked) {
                // The fill has to come before the text, or it would lie over it. It leaves 3
                // pixels free above and below, so it is 16 high in a row of 22.
                p.fillRect(QRectF(x, inner.top() + 3, w, inner.height() - 6),
                           FindPanelTone::color(FindPanelTone::Selected, dark));
                p.setPen(FindPanelTone::color(FindPanelTone::Match, dark));
            } else {
                p.setPen(FindPanelTone::color(FindPanelTone::Primary, dark));
            }
            p.drawText(QPointF(x, baseline), text);
            x += w;
        }
    }

    // Shared with the view and read at each paint, so a changed selection or hover needs only a
    // repaint, not a model reset.
    FindResultRows& rows_;
    QWidget* view_;
};

}  // namespace

FindResultList::FindResultList(QWidget* parent) : QListView(parent), rows_(new FindResultRows(this)) {
    setObjectName(QStringLiteral("findResults"));
    setModel(rows_);
    setItemDelegate(new FindResultDelegate(*rows_, this));
    // Headers and lines differ in height, so the view must ask for each row's size instead of
    // reusing the first one.
    setUniformItemSizes(false);
    // The highlight is the model's own selected hit; Qt's selection stays off so that there are
    // not two.
    setSelectionMode(QAbstractItemView::NoSelection);
    // A click in the list leaves the keyboard focus where it was, so typing can go on in the
    // search field.
    setFocusPolicy(Qt::NoFocus);
    setFrameShape(QFrame::NoFrame);
    // Without tracking, the entered signal below would come only while a mouse button is held
    // down.
    setMouseTracking(true);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setAutoFillBackground(false);
    setViewportMargins(0, 4, 0, 0);
    connect(this, &QListView::entered, this, [this](const QModelIndex& index) {
        const auto& row = rows_->lists.rows[static_cast<std::size_t>(index.row())];
        // A header counts as no row, so moving onto one clears the highlight of the row left
        // behind.
        const QString id = row.kind != FindPanelRow::Kind::File ? row.id : QString();
        if (id == rows_->hovered) return;
        rows_->hovered = id;
        viewport()->update();
    });
}

// Takes over the data without scrolling. The lists must have been built from these same files,
// since their rows index into them.
void FindResultList::setResults(std::vector<TextFileHits> files, FindPanelRows::Lists lists,
                                FindPanelRows::RootName rootName) {
    rows_->reset(std::move(files), std::move(lists), std::move(rootName));
}

// The hit is stored first because revealSelected reads it. A number outside the hits is kept too,
// but nothing is scrolled to.
void FindResultList::setSelectedHit(std::int64_t hit) {
    rows_->selected = hit;
    revealSelected();
    viewport()->update();
}

void FindResultList::revealSelected() {
    const QModelIndex index = indexOfHit(rows_->selected);
    if (!index.isValid()) return;
    // A file's first hit brings the file's header row into view with it,
    // so the hit is never shown without the name of its file.
    const int above = index.row() - 1;
    // The header is scrolled to first and the hit last, so the hit wins if the list is too low for
    // both. For hit 0 in row 1 that means row 0, then row 1.
    if (above >= 0 && rows_->lists.rows[static_cast<std::size_t>(above)].kind == FindPanelRow::Kind::File)
        scrollTo(rows_->index(above), QAbstractItemView::EnsureVisible);
    scrollTo(index, QAbstractItemView::EnsureVisible);
}

void FindResultList::resizeEvent(QResizeEvent* event) {
    QListView::resizeEvent(event);
    // Results set while the list was still small scrolled for that size;
    // grown, the list shows the selected hit as it would have from the start.
    revealSelected();
}

const FindPanelRows::Lists& FindResultList::lists() const { return rows_->lists; }

// Translates a hit number to its row through hitRows. Two files with two hits and one hit give the
// rows header, line, line, header, line, so hit 2 is in row 4. Negative numbers, numbers past the
// end and an empty list give an invalid index.
QModelIndex FindResultList::indexOfHit(std::int64_t hit) const {
    const auto& lists = rows_->lists;
    if (hit < 0 || hit >= static_cast<std::int64_t>(lists.hits.size())) return {};
    return rows_->index(static_cast<int>(lists.hitRows[static_cast<std::size_t>(hit)]));
}

// Acts on the press, not the release. The base class is not called, so Qt's own press handling
// stays out of it.
void FindResultList::mousePressEvent(QMouseEvent* event) {
    const QModelIndex index = indexAt(event->position().toPoint());
    if (event->button() == Qt::LeftButton && index.isValid()) {
        const auto& row = rows_->lists.rows[static_cast<std::size_t>(index.row())];
        if (row.kind == FindPanelRow::Kind::Line) Q_EMIT hitClicked(row.index);
        if (row.kind == FindPanelRow::Kind::More) Q_EMIT moreClicked(row.file);
    }
    // Accepted even beside a row or for another button, so the press does not travel on to the
    // parent widget.
    event->accept();
}

// The entered signal tells only of rows the pointer reaches, not of its leaving, so without this
// the last row would stay lit. The event still goes on to the base class.
bool FindResultList::viewportEvent(QEvent* event) {
    // The pointer left the list: no row is under it any more.
    if (event->type() == QEvent::Leave && !rows_->hovered.isEmpty()) {
        rows_->hovered.clear();
        viewport()->update();
    }
    return QListView::viewportEvent(event);
}

void FindResultList::contextMenuEvent(QContextMenuEvent* event) {
    const QModelIndex index = indexAt(event->pos());
    if (!index.isValid()) return;
    const auto& row = rows_->lists.rows[static_cast<std::size_t>(index.row())];
    if (row.kind != FindPanelRow::Kind::Line) return;
    // Copied out of the row because the menu runs its own event loop, in which new results may
    // replace the rows.
    const std::int64_t hit = row.index;
    QMenu menu(this);
    connect(menu.addAction(QStringLiteral("Open")), &QAction::triggered, this,
            [this, hit] { Q_EMIT openRequested(hit, false); });
    connect(menu.addAction(QStringLiteral("Open in Split")), &QAction::triggered, this,
            [this, hit] { Q_EMIT openRequested(hit, true); });
    connect(menu.addAction(QStringLiteral("Copy Path")), &QAction::triggered, this,
            [this, hit] { Q_EMIT copyPathRequested(hit); });
    menu.exec(event->globalPos());
}

}  // namespace tolvan::ui
