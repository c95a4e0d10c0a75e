#pragma once
// Paints every sidebar row from its SidebarRow: 22 px high, indented 8 +
// 14 px per level, the hover fill over the whole row, then the chevron (in
// a 10 px frame), the environment dot, the symbol, the title, the access
// badge and, at the trailing edge, the load state or the row's count, tag
// or button. The access badge is the AccessBadge widget's own drawing,
// taken once per look and theme. A title is shaped once and kept laid out
// (up to a bound), so a row that scrolls back or repaints measures and
// draws its name without shaping it again; a row's symbol is drawn once
// per name, colour and pixel ratio and then copied, instead of stroked
// again for every row at every paint. GUI thread only.

#include <map>
#include <memory>
#include <optional>

#include <QFont>
#include <QHash>
#include <QPixmap>
#include <QPointer>
#include <QRect>
#include <QStaticText>
#include <QStyledItemDelegate>

#include "TolvanUI/models/sidebar/SidebarRow.h"

namespace tolvan::ui {

class AccessBadge;
class SidebarTree;

class TreeRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int kRowHeight = 22;
    static constexpr int kIndent = 14;
    static constexpr int kInset = 8;
    static constexpr int kGap = 6;

    // Where the parts of a row lie within its rectangle.
    struct Parts {
        QRect chevron, dot, symbol, title, badge, trailing;
    };

    explicit TreeRowDelegate(SidebarTree* tree);
    ~TreeRowDelegate() override;

    Parts parts(const SidebarRow& row, const QRect& rect) const;
    // The tool tip over `pos` (in the row's coordinates), plain text.
    QString toolTipAt(const SidebarRow& row, const QRect& rect, const QPoint& pos) const;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    AccessBadge* badgeFor(const SidebarRow::Access& access) const;
    QPixmap badgePicture(const SidebarRow::Access& access) const;
    int trailingWidth(const SidebarRow& row) const;
    // The title laid out in `font` and kept; none for a title of more than
    // one line, which is drawn as before.
    std::optional<QStaticText> laidOutTitle(const QString& title, const QFont& font) const;
    // The row's symbol drawn in `color` on a transparent square of the
    // symbol's size, for a device of `ratio`.
    const QPixmap& symbolPicture(const QString& name, const QColor& color, qreal ratio) const;

    QPointer<SidebarTree> tree_;
    mutable std::map<QString, QPointer<AccessBadge>> badges_;
    mutable std::map<QString, QPixmap> pictures_;
    mutable QHash<QString, QStaticText> titles_;
    mutable QFont titlesFont_;            // the font titles_ are laid out in
    mutable qreal titlesLineHeight_ = 0;  // of titlesFont_
    mutable QHash<QString, QPixmap> symbols_;
};

}  // namespace tolvan::ui
