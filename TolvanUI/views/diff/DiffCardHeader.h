#pragma once
// The header row of a diff card: what it compares (a fixed title on a
// working-tree card, the head and base fields with the merge-base switch and
// Swap on any other), its counts (files, added and removed lines, commits,
// the checkout's status counts), and its actions (the Files/Commits switch,
// rollback of the selected file and the More menu). Everything it changes
// lives in DiffCardModel, except the tab and the fields' text, which belong
// to the card's view while it lives. GUI thread only.

#include <QWidget>

#include "TolvanUI/views/diff/DiffCardViewParts.h"
#include "TolvanUI/views/diff/DiffCardViewTones.h"
#include "TolvanUI/views/diff/DiffCardViewWindow.h"

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;

namespace tolvan::ui {

class DiffCardModel;
class IconButton;
class PartSwitcher;

class DiffCardHeader : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 36;
    enum class Tab { Files, Commits };

    DiffCardHeader(DiffCardModel& diff, const DiffCardViewWindow& window, const DiffCardViewParts& parts,
                   QWidget* parent = nullptr);

    Tab tab() const { return tab_; }
    void setTab(Tab tab);
    // The fields read the card's range again; an unconfirmed edit is dropped.
    void resetRange();

    // The row's actions.
    void commitRange();
    void swapRange();
    void toggleMergeBase();
    void rollbackSelected();
    void openLog();
    void reload();
    // Collapses or expands every hunk of the selected file, what Alt+click
    // on a hunk header does.
    void toggleAllHunks();
    // The More menu's entries, filled afresh each time it opens.
    void fillMoreMenu(QMenu& menu);

    QLabel* titleLabel() const { return title_; }
    QLineEdit* headField() const { return head_; }
    QLineEdit* baseField() const { return base_; }
    QPushButton* mergeBaseButton() const { return mergeBase_; }
    IconButton* swapButton() const { return swap_; }
    QLabel* filesLabel() const { return files_; }
    QLabel* additionsLabel() const { return additions_; }
    QLabel* deletionsLabel() const { return deletions_; }
    QLabel* commitsLabel() const { return commits_; }
    QWidget* statusCounts() const { return statusCounts_; }
    PartSwitcher* tabs() const { return tabs_; }
    IconButton* rollbackButton() const { return rollback_; }
    IconButton* moreButton() const { return more_; }
    QAction* rollbackKey() const { return rollbackKey_; }

    void refresh();

Q_SIGNALS:
    void tabChanged();

protected:
    void changeEvent(QEvent* event) override;

private:
    QLineEdit* makeField(bool head);
    std::optional<std::string> rollbackName() const;
    bool blameAllowed() const;
    bool rollbackKeyLive() const;

    DiffCardModel& diff_;
    DiffCardViewWindow window_;
    DiffCardViewParts parts_;
    DiffCardViewTones tones_;
    Tab tab_ = Tab::Files;
    QLabel* title_ = nullptr;
    QLineEdit* head_ = nullptr;
    QLineEdit* base_ = nullptr;
    QPushButton* mergeBase_ = nullptr;
    IconButton* swap_ = nullptr;
    QLabel* files_ = nullptr;
    QLabel* additions_ = nullptr;
    QLabel* deletions_ = nullptr;
    QLabel* commits_ = nullptr;
    QWidget* statusCounts_ = nullptr;
    PartSwitcher* tabs_ = nullptr;
    IconButton* rollback_ = nullptr;
    IconButton* more_ = nullptr;
    QMenu* moreMenu_ = nullptr;
    QAction* rollbackKey_ = nullptr;
};

}  // namespace tolvan::ui
