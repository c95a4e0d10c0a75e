#pragma once
// The checkout's status in one line of coloured counts for a changes
// card's header: conflicted, modified, untracked and staged, or "Clean",
// in words when the width it is given allows, else in letters; its tool
// tip explains the branch. It reads the card model's status and hides
// itself while there is none. It gives way first when the header is
// narrow. GUI thread only.

#include <vector>

#include <QWidget>

#include "TolvanUI/models/diff/StatusCountsText.h"

namespace tolvan::ui {

class DiffCardModel;

class StatusCounts : public QWidget {
    Q_OBJECT
public:
    StatusCounts(DiffCardModel& diff, QWidget* parent = nullptr);

    // The form painted at the current width.
    bool compact() const;
    const std::vector<StatusCountsText::Item>& shownItems() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void refresh();
    int widthOf(const std::vector<StatusCountsText::Item>& items, int spacing) const;

    DiffCardModel& diff_;
    std::vector<StatusCountsText::Item> long_;
    std::vector<StatusCountsText::Item> compact_;
};

}  // namespace tolvan::ui
