#pragma once
// The range a diff card shows: its two ends and whether it diffs from their
// merge base (off for a single commit), with what the ends say of the range
// as they are now. The view sets the ends (normalised) or flips the merge
// base, then asks the card to load. GUI thread only.

#include <functional>
#include <string>

#include <QObject>

namespace tolvan::ui {

class DiffRangeEnds : public QObject {
    Q_OBJECT
public:
    // `onChanged` hears every change after `changed` (the card announces it).
    DiffRangeEnds(std::string from, std::string to, std::function<void()> onChanged, QObject* parent = nullptr);

    const std::string& from() const { return from_; }
    const std::string& to() const { return to_; }
    bool mergeBase() const { return mergeBase_; }
    void setFrom(const std::string& from);
    void setTo(const std::string& to);
    void setMergeBase(bool on);

    bool isWorkingTree() const;
    bool isSingleCommit() const;
    bool isCommitDiff() const;
    bool hasNoCommits() const;

Q_SIGNALS:
    void changed();  // from, to, mergeBase

private:
    std::function<void()> onChanged_;
    std::string from_;
    std::string to_;
    bool mergeBase_ = true;
};

}  // namespace tolvan::ui
