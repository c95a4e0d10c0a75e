// PatchPane: what clicks and single keys in the text views do. Each sets the
// place to keep across the rebuild the model's change brings (the hunk's
// header, the row above revealed lines, the expander), then makes one call
// on the model.

#include "TolvanUI/views/patch/PatchPane.h"

#include <algorithm>

#include <QApplication>

#include "TolvanUI/models/diff/DiffCardModel.h"
#include "TolvanUI/models/patch/PatchDocument.h"
#include "TolvanUI/views/patch/PatchScrollView.h"
#include "TolvanUI/views/patch/PatchTextView.h"

namespace tolvan::ui {
namespace {

// The row of hunk `hunk`'s header in `doc`, or none.
std::optional<int> patchPaneHeaderRow(const PatchDocument& doc, int hunk) {
    const PatchRowID id = PatchRowID::header(hunk);
    for (const int row : doc.headers())
        if (doc.ids()[static_cast<std::size_t>(row)] == id) return row;
    return std::nullopt;
}

}  // namespace

void PatchPane::perform(const PatchAction& action, int row, bool alt, int pane) {
    if (!model_ || !path_ || pane < 0 || pane >= static_cast<int>(panes_.size())) return;
    PatchScrollView& scroll = *panes_[static_cast<std::size_t>(pane)];
    const PatchTextView& text = *scroll.textView();
    const auto& doc = text.document();
    if (!doc || row < 0 || row >= doc->rowCount()) return;
    const std::string path = *path_;
    const double offset = text.rect(row).top() - scroll.visibleTop();
    switch (action.kind) {
        case PatchAction::Kind::Toggle:
            pendingAnchor_ = PatchAnchor{{PatchRowID::header(action.hunk)}, offset};
            if (alt) model_->patch().collapseAll(path, action.hunk);
            else model_->patch().toggleHunk(path, action.hunk);
            return;
        case PatchAction::Kind::Reveal:
            if (action.down >= 1 && row > 0) {
                // Lines come in under the hunk above: the row above stays still.
                const std::size_t above = static_cast<std::size_t>(row - 1);
                pendingAnchor_ = PatchAnchor{{doc->ids()[above]}, text.rect(row - 1).top() - scroll.visibleTop()};
            } else {
                // Lines come in over the hunk below: the expander stays still.
                const int below = std::min(row + 1, doc->rowCount() - 1);
                pendingAnchor_ = PatchAnchor{
                    {PatchRowID::expander(action.gap), doc->ids()[static_cast<std::size_t>(below)]}, offset};
            }
            model_->patch().perform(action, path);
            return;
        case PatchAction::Kind::Hunk:
            pendingAnchor_ = PatchAnchor{{PatchRowID::header(action.hunk)}, offset};
            model_->patch().perform(action, path);
            return;
        case PatchAction::Kind::Menu: return;  // the text view opens it
    }
}

bool PatchPane::handleKey(const QString& key, int pane) {
    if (pane < 0 || pane >= static_cast<int>(panes_.size())) return false;
    if (key == QLatin1String("j") || key == QLatin1String("k")) {
        panes_[static_cast<std::size_t>(pane)]->jumpHunk(key == QLatin1String("j") ? 1 : -1);
        return true;
    }
    if (key == QLatin1String("n") || key == QLatin1String("p")) {
        if (model_) model_->fileLoads().stepSelection(key == QLatin1String("n") ? 1 : -1);
        return true;
    }
    if (key == QLatin1String("v")) {
        if (model_) model_->list().toggleViewed();
        return true;
    }
    if (key == QLatin1String(" ")) {
        if (!model_ || !model_->staging().canStage() || !model_->selectedPath()) return false;
        const std::optional<StageState> state = model_->staging().stageState(*model_->selectedPath());
        if (!state || (*state == StageState::Conflicted && !model_->staging().canResolve())) return false;
        model_->staging().toggleStage();
        return true;
    }
    if (key == QLatin1String("s")) return runHunkKey(GitStageCommand::Stage, pane);
    if (key == QLatin1String("u")) return runHunkKey(GitStageCommand::Unstage, pane);
    if (key == QLatin1String("d")) return runHunkKey(GitStageCommand::Discard, pane);
    return false;
}

bool PatchPane::runHunkKey(GitStageCommand command, int keyPane) {
    // In a split only the new side, on the right, offers hunk commands.
    int actionPane = -1;
    for (int i = static_cast<int>(panes_.size()) - 1; i >= 0 && actionPane < 0; --i) {
        const auto& doc = panes_[static_cast<std::size_t>(i)]->textView()->document();
        if (doc && !doc->hunkActions().empty()) actionPane = i;
    }
    if (actionPane < 0) return false;
    PatchScrollView& action = *panes_[static_cast<std::size_t>(actionPane)];
    // Held: the model's answer may show new documents before this returns.
    const std::shared_ptr<const PatchDocument> held = action.textView()->document();
    const PatchDocument& doc = *held;
    if (std::find(doc.hunkActions().begin(), doc.hunkActions().end(), command) == doc.hunkActions().end()) {
        QApplication::beep();
        return true;
    }
    PatchScrollView& keys = *panes_[static_cast<std::size_t>(keyPane)];
    const int current = keys.visibleCaretRow().value_or(keys.textView()->row(keys.visibleTop() + 2).value_or(0));
    const std::optional<int> hunk = doc.hunk(current);
    if (!hunk) return false;
    // "u" on a hunk with nothing staged, "s" on one with nothing left.
    if (const auto& offered = doc.offers(*hunk); std::find(offered.begin(), offered.end(), command) == offered.end()) {
        QApplication::beep();
        return true;
    }
    const int header = patchPaneHeaderRow(doc, *hunk).value_or(current);
    if (model_ && path_) {
        pendingAnchor_ =
            PatchAnchor{{PatchRowID::header(*hunk)}, action.textView()->rect(header).top() - action.visibleTop()};
        model_->patch().perform(PatchAction::hunkCommand(command, *hunk), *path_);
    }
    if (command == GitStageCommand::Discard) return true;
    // The caret goes on to the next hunk, so "s" again takes that one.
    const std::optional<int> next = patchPaneHeaderRow(doc, *hunk + 1);
    const std::shared_ptr<const PatchDocument> keyDoc = keys.textView()->document();
    if (next && keyDoc && *next < keyDoc->rowCount()) {
        keys.textView()->setCaret(keyDoc->starts()[static_cast<std::size_t>(*next)]);
        if (!keys.visibleCaretRow()) keys.scrollToY(keys.textView()->rect(*next).top() - 2, false);
    }
    return true;
}

}  // namespace tolvan::ui
