#pragma once
// The last item of a changes card's "More" menu: rolls back every file the
// change list shows, or the files its filter leaves, after the window's
// question (the card model hands the discard over; nothing is lost before
// the user confirms). Its title counts the files; with none it is disabled,
// and it is hidden on a card that may not discard. GUI thread only.

#include <QAction>

namespace tolvan::ui {

class DiffCardModel;

class RollbackAllItem : public QAction {
    Q_OBJECT
public:
    RollbackAllItem(DiffCardModel& diff, QObject* parent = nullptr);

private:
    void refresh();

    DiffCardModel& diff_;
};

}  // namespace tolvan::ui
