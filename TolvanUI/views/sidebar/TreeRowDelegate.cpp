/*
 * Lays out and paints one sidebar row at a time. Both paint() and toolTipAt() take their geometry
 * from parts(), so what is drawn and what the pointer hits agree. Measuring and drawing must use
 * the same fonts and sizes, or text is cut off or sits in the wrong place. Badge widgets, badge
 * pictures, laid-out titles and symbol pictures are kept in mutable maps that the const methods
 * fill on first use, so a paint or a tool tip query changes state. The tree supplies the font,
 * palette, hovered row and spinner phase, and is held weakly.
 */
#include "TolvanUI/views/sidebar/TreeRowDelegate.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QLayout>
#include <QPainter>
#include <QPainterPath>

#include "TolvanUI/views/sidebar/SidebarRowModel.h"
#include "TolvanUI/views/sidebar/SidebarTree.h"
#include "TolvanUI/views/theme/AccessBadge.h"
#include "TolvanUI/views/theme/IconSet.h"
#include "TolvanUI/views/theme/Palette.h"
#include "TolvanUI/views/theme/ReadOnlyBadge.h"

namespace tolvan::ui {
namespace {

// With `fixed` the family comes from the system's fixed font and `base` is ignored. The size is in
// pixels, so it does not follow the point size of the tree's font.
QFont treeRowFont(const QFont& base, int pixels, bool fixed = false) {
    QFont font = fixed ? QFontDatabase::systemFont(QFontDatabase::FixedFont) : base;
    font.setPixelSize(pixels);
    return font;
}

constexpr int kTreeRowChevron = 10;
constexpr int kTreeRowDot = 7;
constexpr int kTreeRowSymbol = 14;
constexpr int kTreeRowSpinner = 10;
// The square a symbol is drawn in, centred in its part.
constexpr int kTreeRowSymbolBox = 11;
// Titles kept laid out before the list starts over.
constexpr qsizetype kTreeRowKeptTitles = 16'384;
// Symbol pictures kept before they are drawn afresh.
constexpr qsizetype kTreeRowKeptSymbols = 512;

// An empty text counts as one line. A line break anywhere keeps the title out of the kept layouts,
// and paint() then uses drawText for it.
bool treeRowOneLine(const QString& text) {
    for (const QChar c : text)
        if (c == u'\n' || c == u'\r' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator) return false;
    return true;
}

// Two accesses with the same key share one badge widget, so whatever changes the badge's look or
// tool tip has to be part of the key. For example access value 1 in production with kind text "x"
// and the single right "read" gives "1px|read". The rights enter in their stored order.
QString treeRowBadgeKey(const SidebarRow::Access& access) {
    QString key = QString::number(static_cast<int>(access.access)) + (access.production ? u'p' : u'-') +
                  QString::fromStdString(access.kind.text());
    if (access.serverAccess)
        for (const std::string& right : *access.serverAccess) key += u'|' + QString::fromStdString(right);
    return key;
}

}  // namespace

TreeRowDelegate::TreeRowDelegate(SidebarTree* tree) : QStyledItemDelegate(tree), tree_(tree) {}

TreeRowDelegate::~TreeRowDelegate() = default;

AccessBadge* TreeRowDelegate::badgeFor(const SidebarRow::Access& access) const {
    // The lookup adds an empty entry for a new key. A QPointer also turns null when its badge is
    // destroyed, so in both cases the test below makes a new badge.
    QPointer<AccessBadge>& badge = badges_[treeRowBadgeKey(access)];
    if (!badge && tree_) {
        // A hidden child of the list, so it takes the list's palette.
        badge = new AccessBadge(access.access, access.production, access.serverAccess, true, access.kind, tree_);
        badge->hide();
        // A widget that was never shown has not been laid out yet. Activating the layout and
        // taking the size hint gives the badge its final size now, which parts() reads as width()
        // and grab() needs for the picture.
        if (badge->layout()) badge->layout()->activate();
        badge->resize(badge->sizeHint());
    }
    return badge;
}

QPixmap TreeRowDelegate::badgePicture(const SidebarRow::Access& access) const {
    // The badge's own drawing, taken once per look and theme: rendering a
    // widget straight into another widget's painter loses the painter's
    // offset within the window.
    const bool dark = tree_ && Palette::isDark(tree_);
    // The theme is added only to the picture's key: one badge widget serves both themes, while its
    // grabbed picture has fixed colours. Access "1px|read" is kept as "1px|readd" when dark and
    // "1px|readl" when light.
    const QString key = treeRowBadgeKey(access) + (dark ? u'd' : u'l');
    if (const auto kept = pictures_.find(key); kept != pictures_.end()) return kept->second;
    AccessBadge* badge = badgeFor(access);
    // Without a tree there is no badge. The empty picture is returned but not kept.
    if (!badge) return {};
    const QPixmap picture = badge->grab();
    pictures_[key] = picture;
    return picture;
}

// The width must match what paint() draws, with the same font size and the same choice of fixed
// font, because the text is drawn right-aligned inside exactly this width. An empty text gives 0,
// and the row then has no trailing part at all.
int TreeRowDelegate::trailingWidth(const SidebarRow& row) const {
    const QFont base = tree_ ? tree_->font() : QFont();
    switch (row.trailing) {
        case SidebarRow::Trailing::None: return 0;
        case SidebarRow::Trailing::Spinner: return kTreeRowSpinner;
        case SidebarRow::Trailing::Warning: return kTreeRowSpinner;
        // Here trailingText holds the name of a symbol, so it is not measured as text.
        case SidebarRow::Trailing::Symbol: return kTreeRowSpinner;
        case SidebarRow::Trailing::Number:
        case SidebarRow::Trailing::Count:
            return QFontMetrics(treeRowFont(base, 11, true)).horizontalAdvance(row.trailingText);
        case SidebarRow::Trailing::Tag:
        case SidebarRow::Trailing::Button:
            return QFontMetrics(treeRowFont(base, 11)).horizontalAdvance(row.trailingText);
    }
    return 0;
}

// Places the leading parts from the left and the trailing part from the right; the title gets what
// is left, and the badge follows the title. A part the row lacks stays a null rectangle, which the
// callers test for. Example: a rectangle from x 0, 200 wide, at level 1 starts at 8 + 14 = 22;
// with chevron, dot and symbol these begin at 22, 38 and 51, and the title at 71.
TreeRowDelegate::Parts TreeRowDelegate::parts(const SidebarRow& row, const QRect& rect) const {
    Parts parts;
    int x = rect.left() + kInset + kIndent * row.level;
    const int top = rect.top();
    const int h = rect.height();
    // Each call moves x past the part and its gap, so the order of the calls is the order on
    // screen.
    auto take = [&](int width) {
        const QRect r(x, top, width, h);
        x += width + kGap;
        return r;
    };
    // chevronRoom reserves the space without a chevron, so the row's title lines up with foldable
    // rows of the same level.
    if (row.foldable || row.chevronRoom) parts.chevron = take(kTreeRowChevron);
    if (row.dot) parts.dot = take(kTreeRowDot);
    if (!row.symbol.isEmpty()) parts.symbol = take(kTreeRowSymbol);

    // QRect::right() is the last pixel inside, so the 1 makes this the edge just past the content:
    // 199 - 8 + 1 = 192 for a rectangle 200 wide from 0. A spinner then starts at 182 and the
    // title must end by 178.
    const int right = rect.right() - kInset + 1;
    const int trailing = trailingWidth(row);
    if (trailing > 0) parts.trailing = QRect(right - trailing, top, trailing, h);
    const int titleEnd = (trailing > 0 ? parts.trailing.left() - 4 : right);
    int badgeWidth = 0;
    if (row.access)
        if (AccessBadge* badge = badgeFor(*row.access)) badgeWidth = badge->width();
    const QFont titleFont = treeRowFont(tree_ ? tree_->font() : QFont(), 12);
    const std::optional<QStaticText> laid = laidOutTitle(row.title, titleFont);
    // Rounded the same way as in paint(), so a title that got its full width here passes the fit
    // test there and is not shortened.
    const int wanted = laid ? qRound(laid->size().width()) : QFontMetrics(titleFont).horizontalAdvance(row.title);
    // The badge keeps its full width and the title gives way. With the title at 71, its end at 178
    // and a badge 40 wide, 178 - 71 - 46 = 61 px remain. In a very narrow or deeply nested row the
    // room stops at 0 instead of going negative.
    const int room = std::max(0, titleEnd - x - (badgeWidth > 0 ? badgeWidth + kGap : 0));
    parts.title = QRect(x, top, std::min(wanted, room), h);
    if (badgeWidth > 0)
        parts.badge = QRect(parts.title.right() + 1 + kGap, top + (h - AccessBadge::kHeight) / 2, badgeWidth,
                            AccessBadge::kHeight);
    return parts;
}

// Titles are kept by text alone, so all entries must belong to one font; another font empties the
// list and measures the line height anew. The result is a copy, which stays valid when the list is
// cleared later.
std::optional<QStaticText> TreeRowDelegate::laidOutTitle(const QString& title, const QFont& font) const {
    if (!treeRowOneLine(title)) return std::nullopt;
    if (font != titlesFont_) {
        titles_.clear();
        titlesFont_ = font;
        const QFontMetricsF metrics(font);
        titlesLineHeight_ = metrics.ascent() + metrics.descent();
    }
    if (const auto found = titles_.constFind(title); found != titles_.cend()) return *found;
    if (titles_.size() >= kTreeRowKeptTitles) titles_.clear();
    QStaticText laid(title);
    // Otherwise Qt would guess the format, and a title that looks like markup would be shown as
    // rich text.
    laid.setTextFormat(Qt::PlainText);
    laid.prepare(QTransform(), font);
    titles_.insert(title, laid);
    return laid;
}

// The returned reference points into symbols_ and holds only until the next call, which may insert
// or clear. paint() uses it at once.
const QPixmap& TreeRowDelegate::symbolPicture(const QString& name, const QColor& color, qreal ratio) const {
    const QString key = name + u'|' + QString::number(color.rgba(), 16) + u'|' + QString::number(ratio);
    if (const auto found = symbols_.constFind(key); found != symbols_.cend()) return *found;
    if (symbols_.size() >= kTreeRowKeptSymbols) symbols_.clear();
    // The picture is sized in device pixels: 22 x 22 at ratio 2, and 17 x 17 at 1.5, where 16.5 is
    // rounded. With the ratio set before the painter starts, the drawing below still works in 11 x
    // 11 units.
    QPixmap picture(QSize(kTreeRowSymbolBox, kTreeRowSymbolBox) * ratio);
    picture.setDevicePixelRatio(ratio);
    // A new pixmap has undefined content, so it is cleared before the symbol is drawn on it.
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    IconSet::paint(painter, QRectF(0, 0, kTreeRowSymbolBox, kTreeRowSymbolBox), name, color);
    painter.end();
    return *symbols_.insert(key, picture);
}

// `rect` and `pos` must be in the same coordinates. The trailing part is asked first, with 3 px
// more on either side to make a narrow target easier to hit. If it has no help text of its own,
// the test goes on and can end at the row's general help.
QString TreeRowDelegate::toolTipAt(const SidebarRow& row, const QRect& rect, const QPoint& pos) const {
    const Parts p = parts(row, rect);
    if (!p.trailing.isNull() && p.trailing.adjusted(-3, 0, 3, 0).contains(pos) && !row.trailingHelp.isEmpty())
        return row.trailingHelp;
    if (!p.badge.isNull() && p.badge.contains(pos) && row.access)
        if (AccessBadge* badge = badgeFor(*row.access))
            return badge->readOnlyBadge() ? badge->readOnlyBadge()->toolTip() : badge->toolTip();
    return row.help;
}

QSize TreeRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    return {option.rect.width(), kRowHeight};
}

void TreeRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const auto* model = qobject_cast<const SidebarRowModel*>(index.model());
    const SidebarRow* row = model ? model->row(index.row()) : nullptr;
    // Leaving before save() keeps save and restore paired.
    if (!row || !tree_) return;
    const QWidget* widget = tree_;
    const QRect rect = option.rect;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);

    // Painted first, so that every other part lies on top of it.
    if (tree_->hoveredRow() == index.row()) {
        QPainterPath fill;
        fill.addRoundedRect(QRectF(rect), 5, 5);
        painter->fillPath(fill, Palette::color(PaletteRole::SubtleFill, widget));
    }
    const Parts p = parts(*row, rect);
    const QColor ink = Palette::color(PaletteRole::Ink, widget);
    const QColor secondary = Palette::color(PaletteRole::Secondary, widget);

    if (!p.chevron.isNull() && row->foldable) {
        const QRectF box(p.chevron.center().x() - 4.0 + 0.5, p.chevron.center().y() - 4.0 + 0.5, 8, 8);
        // The rotation is about the middle of the box and makes the right-pointing chevron point
        // down. The inner save and restore keep it from turning the parts drawn after it.
        painter->save();
        painter->translate(box.center());
        if (row->open) painter->rotate(90);
        painter->translate(-box.center());
        IconSet::paint(*painter, box, QStringLiteral("chevron.right"), secondary);
        painter->restore();
    }
    if (!p.dot.isNull() && row->dot) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(Palette::color(*row->dot, widget));
        // In a row 22 high from y 0, center().y() is 10, so the dot spans 10 - 3.5 + 0.5 = 7 to
        // 14, on whole pixels.
        painter->drawEllipse(
            QRectF(p.dot.left(), p.dot.center().y() - kTreeRowDot / 2.0 + 0.5, kTreeRowDot, kTreeRowDot));
    }
    if (!p.symbol.isNull()) {
        // The square lies on whole pixels, so its picture lands exactly
        // where the symbol's strokes would.
        const QPoint at(p.symbol.center().x() - kTreeRowSymbolBox / 2, p.symbol.center().y() - kTreeRowSymbolBox / 2);
        // The ratio comes from the device being painted on, so a window moved to another screen
        // gets a picture of its own sharpness.
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        painter->drawPixmap(at, symbolPicture(row->symbol, Palette::color(row->symbolRole, widget), ratio));
    }

    const QFont titleFont = treeRowFont(tree_->font(), 12);
    painter->setFont(titleFont);
    // An explicit role wins over titleSecondary, which wins over the normal ink.
    painter->setPen(row->titleRole ? Palette::color(*row->titleRole, widget) : row->titleSecondary ? secondary : ink);
    // elidedText shortens a text that fits exactly, so only a text too wide goes through it.
    const std::optional<QStaticText> laid = laidOutTitle(row->title, titleFont);
    if (laid && qRound(laid->size().width()) <= p.title.width()) {
        // Its line centred in the row, as drawText centres it.
        const qreal lineHeight = titlesLineHeight_;
        // drawStaticText takes the top left corner of the text, not its baseline. With a row of 22
        // and a line height of 15 the text starts 3.5 px below the row's top. The line height
        // belongs to this font because laidOutTitle() has just run with it.
        painter->drawStaticText(QPointF(p.title.left(), p.title.top() + (p.title.height() - lineHeight) / 2), *laid);
    } else {
        const QFontMetrics titleMetrics(titleFont);
        const QString title = titleMetrics.horizontalAdvance(row->title) <= p.title.width()
                                  ? row->title
                                  : titleMetrics.elidedText(row->title, Qt::ElideRight, p.title.width());
        // drawText clips to its rectangle, so the 2 px leave room for a last glyph that reaches
        // past the measured width.
        painter->drawText(p.title.adjusted(0, 0, 2, 0), Qt::AlignVCenter | Qt::AlignLeft, title);
    }

    if (!p.badge.isNull() && row->access) painter->drawPixmap(p.badge.topLeft(), badgePicture(*row->access));

    switch (row->trailing) {
        case SidebarRow::Trailing::None: break;
        case SidebarRow::Trailing::Spinner: {
            const QRectF box(p.trailing.left() + 0.5, p.trailing.center().y() - kTreeRowSpinner / 2.0 + 0.5,
                             kTreeRowSpinner - 1, kTreeRowSpinner - 1);
            painter->setPen(QPen(Palette::withOpacity(secondary, 0.3), 1.5));
            painter->setBrush(Qt::NoBrush);
            painter->drawEllipse(box);
            painter->setPen(QPen(secondary, 1.5, Qt::SolidLine, Qt::RoundCap));
            // Qt counts arcs in sixteenths of a degree and counterclockwise. The phase is thus in
            // degrees, and the minus sign makes a growing phase turn the 100 degree arc clockwise.
            painter->drawArc(box, -tree_->spinnerPhase() * 16, 100 * 16);
            break;
        }
        case SidebarRow::Trailing::Warning: {
            const QRectF box(p.trailing.left(), p.trailing.center().y() - 5.0 + 0.5, 10, 10);
            IconSet::paint(*painter, box, QStringLiteral("exclamationmark.triangle"), secondary);
            break;
        }
        case SidebarRow::Trailing::Symbol: {
            const QRectF box(p.trailing.left() + 1, p.trailing.center().y() - 4.0 + 0.5, 8, 8);
            IconSet::paint(*painter, box, row->trailingText, secondary);
            break;
        }
        case SidebarRow::Trailing::Tag:
        case SidebarRow::Trailing::Number:
        case SidebarRow::Trailing::Count:
        case SidebarRow::Trailing::Button: {
            const bool button = row->trailing == SidebarRow::Trailing::Button;
            const bool count = row->trailing == SidebarRow::Trailing::Count;
            // The fixed font is chosen for Number and Count, the same as in trailingWidth().
            painter->setFont(treeRowFont(tree_->font(), 11, count || row->trailing == SidebarRow::Trailing::Number));
            painter->setPen(button  ? Palette::color(PaletteRole::Accent, widget)
                            : count ? Palette::color(row->trailingRole, widget)
                                    : secondary);
            painter->drawText(p.trailing, Qt::AlignVCenter | Qt::AlignRight, row->trailingText);
            break;
        }
    }
    // The view uses one painter for many rows, so pen, brush, font and render hint must not carry
    // over to the next.
    painter->restore();
}

}  // namespace tolvan::ui
