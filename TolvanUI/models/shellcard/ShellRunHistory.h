#pragma once
// A shell card's runs: the live one, the last finished ones (newest first,
// at most ShellRun::kKept), which of them is shown, and whether the shown run
// is compared with the one before it. The card's ShellCardModel starts,
// follows and ends the runs; this keeps them. Part of that model and reached
// through its history(). GUI thread only.

#include <optional>
#include <vector>

#include <QObject>
#include <QString>

#include "TolvanCore/json/Uuid.h"
#include "TolvanCore/shell/ShellRun.h"

namespace tolvan {
struct ShellPoll;
}

namespace tolvan::ui {

class ShellComparison;

class ShellRunHistory : public QObject {
    Q_OBJECT
public:
    ShellRunHistory();
    ~ShellRunHistory() override;
    ShellRunHistory(const ShellRunHistory&) = delete;
    ShellRunHistory& operator=(const ShellRunHistory&) = delete;

    // The finished runs, newest first.
    const std::vector<ShellRun>& runs() const { return runs_; }
    const std::optional<ShellRun>& live() const { return live_; }
    // A live run exists.
    bool running() const { return live_.has_value(); }
    // The run picked to be shown; none shows the live run, else the newest.
    const std::optional<Uuid>& shownID() const { return shownID_; }
    void setShownID(const std::optional<Uuid>& id);
    bool diffing() const { return diffing_; }
    void setDiffing(bool on);
    const ShellRun* shown() const;
    const ShellRun* previous() const;
    QString outputText() const;
    // The shown run against the previous one, computed once per pair.
    ShellComparison& comparison() const { return *comparison_; }

    // The finished runs as a stored card holds them.
    void setRuns(std::vector<ShellRun> runs);
    // A run the box just started becomes the live one, and the one shown.
    void start(ShellRun run);
    // Takes a poll's lines and status into the live run; true when the run
    // has ended and its output is read to the end.
    bool take(ShellPoll& poll);
    // The live run's end was never seen: the box no longer knows it.
    void markLost();
    // The live run becomes the newest finished one; false without one.
    bool finish();

Q_SIGNALS:
    void runsChanged();  // runs, live started or finished, shownID
    // New lines or a new status of the live run.
    void liveChanged();
    void diffingChanged();

private:
    std::vector<ShellRun> runs_;
    std::optional<ShellRun> live_;
    std::optional<Uuid> shownID_;
    bool diffing_ = false;
    ShellComparison* comparison_;  // a child
};

}  // namespace tolvan::ui
