#pragma once
// The rows of a changes card's commits tab: one line per commit that passes
// the tab's filters, in a list view that paints only what is on screen. A
// click opens the commit through the card's link hook; the context menu
// offers Open Commit, Copy Hash (the full hash) and Copy Subject. GUI
// thread only.

#include <vector>

#include <QListView>

#include "TolvanCore/git/log/GitCommit.h"
#include "TolvanUI/models/runtime/Clock.h"

class QMenu;

namespace tolvan::ui {

class CommitRowsDelegate;
class CommitRowsModel;
class DiffCardModel;
class SystemActions;

class CommitRows : public QListView {
    Q_OBJECT
public:
    struct Services {
        SystemActions& system;
        Clock& clock;
    };

    CommitRows(DiffCardModel& diff, Services services, QWidget* parent = nullptr);

    void setCommits(std::vector<GitCommit> commits);
    CommitRowsModel& rows() const { return *rows_; }
    // The rectangle of a row in the viewport.
    QRect rowRect(int row) const;
    // Fills the context menu of a row; nothing for a row that is not listed.
    void fillMenu(QMenu& menu, int row);
    void openRow(int row);

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    DiffCardModel& diff_;
    Services services_;
    CommitRowsModel* rows_ = nullptr;
    CommitRowsDelegate* delegate_ = nullptr;
};

}  // namespace tolvan::ui
