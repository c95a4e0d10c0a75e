#pragma once
// Paints one commit row of a log card, 22 px high: its slice of the commit
// graph in the reserved columns, the short hash, the subject cut to fit, the
// change figures once its detail is loaded, the author and the date relative
// to now. Reads the card's model at paint time and keeps nothing per row, so
// a list of any length paints only what is on screen. Each text is shaped
// once and kept laid out (authors and dates repeat on every screen, a row's
// hash and subject come back as it is repainted), up to a bound per font.
// GUI thread only.

#include <array>
#include <functional>

#include <QHash>
#include <QStaticText>
#include <QStyledItemDelegate>

#include "TolvanUI/models/runtime/Clock.h"

namespace tolvan::ui {

class LogCardModel;

class LogRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int kRowHeight = 22;
    static constexpr int kInset = 6;

    LogRowDelegate(LogCardModel& log, std::function<Clock::WallTime()> now, QObject* parent = nullptr);

    // The graph columns every row reserves (0: none).
    void setColumns(int columns) { columns_ = columns; }
    int columns() const { return columns_; }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    // The fonts the rows draw in; each has its own laid-out texts.
    enum class Face { Hash, Subject, Small, Figure };
    static constexpr int kFaces = 4;
    static constexpr qsizetype kKeptTexts = 4096;

    // `text` laid out in `face` as one line, kept for the next paint; the
    // painter's font is left at `face`.
    QStaticText laidOut(Face face, const QString& text, QPainter& painter) const;
    // An author cut to the author column, laid out and kept.
    QStaticText laidOutAuthor(const QString& author, QPainter& painter) const;
    // The height of a line of `face`, as drawText centres it in a row.
    qreal lineHeight(Face face, QPainter& painter) const;

    LogCardModel& log_;
    std::function<Clock::WallTime()> now_;
    int columns_ = 0;
    mutable std::array<QHash<QString, QStaticText>, kFaces> texts_;
    // Author -> the author cut to its column, laid out.
    mutable QHash<QString, QStaticText> authors_;
    mutable std::array<qreal, kFaces> lineHeights_{-1, -1, -1, -1};
};

}  // namespace tolvan::ui
