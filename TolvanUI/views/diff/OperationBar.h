#pragma once
// The operation bar of a working-tree changes card: the amber strip that a
// stopped merge, rebase, cherry-pick or revert shows, naming it, linking the
// files still in conflict into the card and offering Abort, Skip (not for a
// merge) and Continue ("Commit the Merge" for a merge). Built again from
// OperationBarState whenever the card's status or the busy checkouts change;
// every control is off while a Git step runs on the checkout. GUI thread
// only; thin.

#include <functional>
#include <optional>
#include <string>

#include <QPointer>
#include <QWidget>

#include "TolvanUI/models/diff/OperationBarState.h"
#include "TolvanUI/views/diff/DiffCardViewWindow.h"

class QHBoxLayout;
class QLabel;

namespace tolvan::ui {

class PartButton;

class OperationBar : public QWidget {
    Q_OBJECT
public:
    using Select = std::function<void(const std::string& path)>;

    // `diff`: the changes card whose checkout stopped; its commit box may
    // hold the merge commit's message.
    OperationBar(DiffCardModel& diff, DiffCardViewWindow window, Select select, QWidget* parent = nullptr);

    // Shows `inputs`' state; the same state again changes nothing.
    void setInputs(const OperationBarState::Inputs& inputs);
    const OperationBarState& state() const { return state_; }
    PartButton* abortButton() const { return abort_; }
    PartButton* skipButton() const { return skip_; }
    PartButton* continueButton() const { return continue_; }
    QWidget* links() const { return links_; }
    QLabel* stateLabel() const { return text_; }
    QLabel* busyLabel() const { return busy_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void rebuildLinks();

    QPointer<DiffCardModel> diff_;
    DiffCardViewWindow window_;
    Select select_;
    OperationBarState state_;
    std::optional<OperationBarState::Inputs> shown_;
    QLabel* text_ = nullptr;
    QWidget* links_ = nullptr;
    QLabel* busy_ = nullptr;
    PartButton* abort_ = nullptr;
    PartButton* skip_ = nullptr;
    PartButton* continue_ = nullptr;
};

}  // namespace tolvan::ui
