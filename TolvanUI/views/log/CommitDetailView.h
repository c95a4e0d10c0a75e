#pragma once
// The selected commit's detail beside a log card's list: subject, hash with
// Copy Hash, Open Diff, the revert and cherry-pick menu (only where Git may
// be written and the window has the pick hook), byline, merge note, body,
// and the changed files, each opening the commit's diff at that file. Shows
// the load's error, or a progress mark, until the detail is there. Rebuilt
// from the model, one turn after it changes. GUI thread only.

#include <functional>
#include <optional>
#include <string>

#include <QWidget>

#include "TolvanUI/models/log/LogCardWindow.h"
#include "TolvanUI/models/runtime/Clock.h"
#include "TolvanUI/models/runtime/CoalescedCall.h"

class QStackedLayout;
class QToolButton;
class QVBoxLayout;

namespace tolvan::ui {

class LogCardModel;
class SystemActions;

class CommitDetailView : public QWidget {
    Q_OBJECT
public:
    using Open = std::function<void(const std::string& hash, const std::optional<std::string>& path)>;

    CommitDetailView(LogCardModel& log, LogCardWindow window, SystemActions& system, Open open,
                     std::function<Clock::WallTime()> now, QWidget* parent = nullptr);

    // What shows: the detail, the error or the progress mark.
    enum class Shows { Detail, Error, Progress };
    Shows shows() const { return shows_; }
    // The pick menu's button, none when not offered.
    QToolButton* pickMenuButton() const { return pickButton_; }
    // Builds the content now instead of one turn later.
    void rebuild();

protected:
    // The panel colour is painted, not set in a palette, so it follows the
    // look the window shows now; a new look builds the texts again in its
    // colours.
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void scheduleRebuild();
    void buildDetail(QVBoxLayout* stack);

    LogCardModel& log_;
    LogCardWindow window_;
    SystemActions& system_;
    Open open_;
    std::function<Clock::WallTime()> now_;
    QStackedLayout* pages_ = nullptr;
    QWidget* content_ = nullptr;
    QToolButton* pickButton_ = nullptr;
    Shows shows_ = Shows::Progress;
    CoalescedCall rebuildOnce_{this, [this] { rebuild(); }};
};

}  // namespace tolvan::ui
