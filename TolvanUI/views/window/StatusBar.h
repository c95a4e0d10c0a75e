#pragma once
// The status line under the split, 24 px high: on its left what the active
// card works on (a connection, a checkout's branch and its .env database, a
// file or folder), else the project's first repository; on its right what
// the box installs or indexes. Texts in 11 px secondary, elided when
// crowded. It keeps no state: it rebuilds from the models when they change.
// The branch piece opens the Git actions menu where Git writes are allowed.
// GUI thread only.

#include <functional>

#include <QPointer>
#include <QWidget>

#include "TolvanUI/models/runtime/CoalescedCall.h"
#include "TolvanUI/models/scope/ShellAreas.h"
#include "TolvanUI/models/window/StatusLine.h"

class QHBoxLayout;
class QMenu;

namespace tolvan::ui {

class GitReads;
class IndexStatusInline;
class FramePanels;

class StatusBar : public QWidget {
    Q_OBJECT
public:
    // Fills the branch piece's menu for a checkout when it opens.
    using GitMenu = std::function<void(QMenu& menu, const std::string& checkout)>;

    StatusBar(const ShellAreas& areas, FramePanels& panels, QWidget* parent = nullptr);

    void setGitMenu(GitMenu menu) { gitMenu_ = std::move(menu); }
    // The pieces shown now, left to right.
    const std::vector<StatusPiece>& pieces() const { return pieces_; }
    // The texts shown now, for tests and accessibility.
    QStringList texts() const;
    void refresh();
    IndexStatusInline* indexPiece() const { return index_; }

private:
    // Rebuilds the pieces on the next turn, once however many changes came.
    void scheduleRebuild();
    void loadCheckouts();
    void addPiece(const StatusPiece& piece);
    QWidget* branchPiece(const std::string& checkout);

    const ShellAreas areas_;
    QPointer<GitReads> git_;  // gone with the window
    QPointer<FramePanels> panels_;
    QHBoxLayout* left_ = nullptr;
    std::vector<StatusPiece> pieces_;
    GitMenu gitMenu_;
    IndexStatusInline* index_ = nullptr;
    CoalescedCall rebuildOnce_{this, [this] {
                                   pieces_.clear();
                                   refresh();
                               }};
    std::vector<std::string> loadedCheckouts_;  // asked for since the pieces last changed
};

}  // namespace tolvan::ui
