#pragma once
// The ruler on the left of a patch pane: an optional blame column (short
// hash and author on the first row of each run), one or two columns of line
// numbers and the "+"/"−" marks, row by row beside its PatchTextView. A
// click on the blame column opens the commit; a click beside a hunk header
// toggles the hunk. Only rows in the dirty area are drawn. GUI thread only.

#include <functional>
#include <optional>

#include <QPointer>
#include <QWidget>

#include "TolvanUI/models/patch/PatchBlame.h"

namespace tolvan::ui {

class PatchTextView;

class PatchGutter : public QWidget {
    Q_OBJECT
public:
    using BlameHandler = std::function<void(const GitBlameRun& run)>;
    // Turns a run's ISO 8601 date into words; the text itself without one.
    using DateText = std::function<QString(const QString& isoDate)>;

    explicit PatchGutter(PatchTextView* textView, QWidget* parent = nullptr);

    void setDigits(int digits) { digits_ = std::max(3, digits); }
    int digits() const { return digits_; }
    void setColumns(int columns) { columns_ = columns; }
    int columns() const { return columns_; }
    // None hides the blame column.
    void setBlame(std::optional<PatchBlame> blame);
    const std::optional<PatchBlame>& blame() const { return blame_; }
    void setOnBlame(BlameHandler handler) { onBlame_ = std::move(handler); }
    void setDateText(DateText text) { dateText_ = std::move(text); }

    // Recomputes the width from digits, columns and blame; true when it changed.
    bool fit();
    int thickness() const { return thickness_; }
    double blameWidth() const;
    double columnWidth() const;
    QFont numberFont() const;

    // The run beside `point` (gutter coordinates) in the blame column.
    std::optional<int> blameRun(const QPointF& point) const;
    QString toolTip(std::optional<int> run) const;
    // What the blame column shows on each row from `first` to `last`: the run
    // whose label is drawn there, or none.
    std::vector<std::optional<int>> blameLabels(int first, int last) const;

Q_SIGNALS:
    void thicknessChanged(int thickness);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;

private:
    // Text-view y of a gutter y, and back.
    double toText(double y) const;
    double fromText(double y) const;
    std::optional<int> runOfRow(int row) const;

    QPointer<PatchTextView> textView_;
    int digits_ = 3;
    int columns_ = 2;
    std::optional<PatchBlame> blame_;
    BlameHandler onBlame_;
    DateText dateText_;
    int thickness_ = 0;
};

}  // namespace tolvan::ui
