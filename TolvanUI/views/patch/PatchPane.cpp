// PatchPane: following the model, showing a file's documents while keeping
// the reader's place, the panes' layout and linked scrolling, blame and the
// keyboard focus; and what clicks and single keys in the text views do. Each
// of those sets the place to keep across the rebuild the model's change
// brings (the hunk's header, the row above revealed lines, the expander),
// then makes one call on the model.

#include "TolvanUI/views/patch/PatchPane.h"

#include <algorithm>
#include <cmath>

#include <QApplication>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>

#include "TolvanUI/models/diff/DiffCardModel.h"
#include "TolvanUI/models/patch/PatchDocument.h"
#include "TolvanUI/models/runtime/Prefs.h"
#include "TolvanUI/models/scope/GitLink.h"
#include "TolvanUI/models/theme/EditorFontChoices.h"
#include "TolvanUI/views/definitions/DefinitionLinker.h"
#include "TolvanUI/views/patch/PatchGutter.h"
#include "TolvanUI/views/patch/PatchScrollView.h"
#include "TolvanUI/views/patch/PatchTextView.h"
#include "TolvanUI/views/theme/Palette.h"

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

PatchPane::PatchPane(DiffCardModel& model, QWidget* parent) : QWidget(parent), model_(&model) {
    const auto again = [this] { refresh(); };
    connect(&model, &DiffCardModel::selectionChanged, this, again);
    connect(&model, &DiffCardModel::layoutChanged, this, again);
    connect(&model, &DiffCardModel::statesChanged, this, again);
    connect(&model, &DiffCardModel::contextChanged, this, again);
    connect(&model, &DiffCardModel::filesChanged, this, again);
    connect(&model, &DiffCardModel::statusChanged, this, again);
    connect(&model.staging(), &DiffStaging::permissionsChanged, this, again);
    connect(&model.blame(), &DiffBlame::changed, this, again);
    connect(&model, &DiffCardModel::focusRequested, this, again);
    refresh();
}

PatchPane::~PatchPane() { rememberPlace(); }

void PatchPane::watchFont(Prefs& prefs) {
    connect(&prefs, &Prefs::changed, this, [this](const QString& key) {
        if (key == QLatin1String(EditorFontChoices::kFamilyKey) || key == QLatin1String(EditorFontChoices::kSizeKey))
            refresh();
    });
}

void PatchPane::refresh() {
    if (!model_) return;
    wantedPath_ = model_->selectedPath();
    if (wantedPath_) {
        const QPointer<PatchPane> self(this);
        auto ready = [self](const std::string& path, const Documents& documents) {
            if (self && self->wantedPath_ == path) self->showDocuments(documents, path);
        };
        if (auto now = model_->patch().documents(*wantedPath_, std::move(ready)))
            showDocuments(std::move(*now), *wantedPath_);
    }
    if (!model_) return;
    const PatchBlame* blame = nullptr;
    if (model_->blame().on() && wantedPath_) {
        const auto found = model_->blame().blames().find(*wantedPath_);
        if (found != model_->blame().blames().end()) blame = &found->second;
    }
    // Compared before copied: most changes of the model leave the blame alone.
    if (blame ? !blame_ || *blame_ != *blame : blame_.has_value())
        setBlame(blame ? std::optional<PatchBlame>(*blame) : std::nullopt);
    if (model_->patch().focusRequest() != focusRequest_) {
        focusRequest_ = model_->patch().focusRequest();
        if (!panes_.empty() && isVisible()) panes_.front()->textView()->setFocus(Qt::OtherFocusReason);
    }
}

void PatchPane::showDocuments(Documents documents, const std::string& path) {
    if (path_ == path && documents == documents_) return;
    const bool samePath = path_ == path;

    std::optional<PatchAnchor> anchor;
    if (samePath) {
        anchor = pendingAnchor_ ? pendingAnchor_ : currentAnchor();
    } else if (model_) {
        rememberPlace();
        const auto kept = model_->patch().scrollMemory().find(path);
        if (kept != model_->patch().scrollMemory().end()) anchor = kept->second;
    }
    pendingAnchor_.reset();

    const auto hasFocus = [this] {
        return std::any_of(panes_.begin(), panes_.end(), [](PatchScrollView* p) { return p->textView()->hasFocus(); });
    };
    const bool hadFocus = hasFocus();
    // The row each caret stands on, to find again in the new documents.
    std::vector<std::optional<PatchRowID>> carets;
    if (samePath) {
        for (PatchScrollView* pane : panes_) {
            const auto& doc = pane->textView()->document();
            const auto row = doc ? doc->row(pane->textView()->caret()) : std::nullopt;
            carets.push_back(row ? std::optional(doc->ids()[static_cast<std::size_t>(*row)]) : std::nullopt);
        }
    }

    makePanes(static_cast<int>(documents.size()));
    for (std::size_t i = 0; i < panes_.size(); ++i) panes_[i]->show(documents[i]);
    for (std::size_t i = 0; i < panes_.size() && i < carets.size(); ++i) {
        if (!carets[i]) continue;
        const PatchDocument& doc = *documents[i];
        const auto found = doc.index().find(*carets[i]);
        if (found == doc.index().end()) continue;
        const qsizetype start = doc.starts()[static_cast<std::size_t>(found->second)];
        panes_[i]->textView()->setCaret(std::min<qsizetype>(start, doc.text().size()));
    }
    path_ = path;
    documents_ = std::move(documents);

    // New gutters need the blame again.
    std::optional<PatchBlame> blame = std::move(blame_);
    setBlame(std::move(blame));
    layoutPanes();
    scrollTo(anchor, !samePath);
    if (hadFocus && !hasFocus() && !panes_.empty()) panes_.front()->textView()->setFocus(Qt::OtherFocusReason);
    if (!offeredFocus_ && isVisible()) {
        offeredFocus_ = true;
        offerFocus();
    }
    updateLinkers();
}

std::optional<PatchAnchor> PatchPane::currentAnchor() const {
    if (panes_.empty()) return std::nullopt;
    const PatchTextView& text = *panes_.front()->textView();
    if (!text.document()) return std::nullopt;
    const double top = panes_.front()->visibleTop();
    const auto row = text.row(top + 1);
    if (!row) return std::nullopt;
    return PatchAnchor{{text.document()->ids()[static_cast<std::size_t>(*row)]}, text.rect(*row).top() - top};
}

void PatchPane::scrollTo(const std::optional<PatchAnchor>& anchor, bool resetX) {
    if (panes_.empty()) return;
    double y = 0;
    const PatchTextView& first = *panes_.front()->textView();
    if (anchor && first.document()) {
        for (const PatchRowID& id : anchor->ids) {
            const auto found = first.document()->index().find(id);
            if (found == first.document()->index().end()) continue;
            y = first.rect(found->second).top() - anchor->offset;
            break;
        }
    }
    // The rows of a split's two sides line up one to one: one y for all.
    syncing_ = true;
    for (PatchScrollView* pane : panes_) pane->scrollToY(y, resetX);
    syncing_ = false;
}

void PatchPane::rememberPlace() {
    if (!model_ || !path_) return;
    if (const auto anchor = currentAnchor()) model_->patch().scrollMemory()[*path_] = *anchor;
}

void PatchPane::makePanes(int count) {
    if (static_cast<int>(panes_.size()) == count) return;
    const bool hadFocus =
        std::any_of(panes_.begin(), panes_.end(), [](PatchScrollView* p) { return p->textView()->hasFocus(); });
    // A pane may be the one whose click or key led here: it goes later.
    for (PatchScrollView* old : panes_) {
        old->linker()->detach();
        old->hide();
        old->disconnect(this);
        old->verticalScrollBar()->disconnect(this);
        old->deleteLater();
    }
    panes_.clear();
    const QPointer<PatchPane> self(this);
    for (int i = 0; i < count; ++i) {
        auto* pane = new PatchScrollView(this);
        panes_.push_back(pane);
        pane->textView()->setOnAction([self, i](const PatchAction& action, int row, bool alt) {
            if (self) self->perform(action, row, alt, i);
        });
        pane->textView()->setOnKey([self, i](const QString& key) { return self && self->handleKey(key, i); });
        connect(pane->verticalScrollBar(), &QScrollBar::valueChanged, this, [this, i] { scrolled(i); });
        pane->QWidget::show();
    }
    update();
    if (hadFocus && !panes_.empty()) panes_.front()->textView()->setFocus(Qt::OtherFocusReason);
}

QRect PatchPane::dividerRect() const {
    if (panes_.size() < 2) return {};
    const int left = static_cast<int>(std::floor((width() - kDividerWidth) * 0.5));
    return QRect(left, 0, kDividerWidth, height());
}

void PatchPane::layoutPanes() {
    if (panes_.empty()) return;
    if (panes_.size() == 1) {
        panes_.front()->setGeometry(rect());
    } else {
        const QRect divider = dividerRect();
        panes_[0]->setGeometry(0, 0, divider.left(), height());
        const int right = divider.right() + 1;
        panes_[1]->setGeometry(right, 0, width() - right, height());
    }
    for (PatchScrollView* pane : panes_) pane->fitWidth();
}

void PatchPane::scrolled(int leader) {
    if (panes_.size() < 2 || syncing_ || leader < 0 || leader >= static_cast<int>(panes_.size())) return;
    // Only the vertical position is shared; each side keeps its own x.
    syncing_ = true;
    const int y = panes_[static_cast<std::size_t>(leader)]->verticalScrollBar()->value();
    for (PatchScrollView* pane : panes_)
        if (pane->verticalScrollBar()->value() != y) pane->verticalScrollBar()->setValue(y);
    syncing_ = false;
}

void PatchPane::setBlame(std::optional<PatchBlame> blame) {
    blame_ = std::move(blame);
    const QPointer<PatchPane> self(this);
    for (PatchScrollView* pane : panes_) {
        const auto& doc = pane->textView()->document();
        // The old side of a split has no blame column.
        std::optional<PatchBlame> own = doc && doc->side() == PatchDocument::Side::Old ? std::nullopt : blame_;
        pane->gutter()->setOnBlame([self](const GitBlameRun& run) {
            if (self && self->model_ && self->model_->open())
                self->model_->open()(GitLink::commit(run.hash, run.summary));
        });
        if (pane->gutter()->blame() != own) pane->gutter()->setBlame(std::move(own));
    }
}

void PatchPane::offerFocus() {
    const QPointer<PatchPane> self(this);
    QTimer::singleShot(0, this, [self] {
        if (!self || !self->isVisible() || self->panes_.empty()) return;
        // Never take the keyboard from another field, nor in another card.
        const QWidget* focused = QApplication::focusWidget();
        if (focused && focused->window() == self->window() && focused != self->window()) return;
        if (!self->isActiveCard_ || !self->isActiveCard_()) return;
        self->panes_.front()->textView()->setFocus(Qt::OtherFocusReason);
    });
}

void PatchPane::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layoutPanes();
}

void PatchPane::paintEvent(QPaintEvent*) {
    const QRect divider = dividerRect();
    if (divider.isEmpty()) return;
    QPainter painter(this);
    const bool dark = Palette::isDark(this);
    painter.fillRect(divider, dark ? QColor(255, 255, 255, static_cast<int>(std::lround(0.08 * 255)))
                                   : QColor(0, 0, 0, static_cast<int>(std::lround(0.09 * 255))));
}

void PatchPane::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!panes_.empty()) offerFocus();
}

void PatchPane::hideEvent(QHideEvent* event) {
    // The place survives the card leaving the screen, as long as the model lives.
    rememberPlace();
    QWidget::hideEvent(event);
}

void PatchPane::updateLinkers() {
    for (PatchScrollView* pane : panes_) {
        if (!model_ || !path_) {
            pane->linker()->setSource(std::nullopt);
            continue;
        }
        DefinitionSource source{model_->calls(), model_->repoID(), *path_, {}, {}, std::nullopt, true};
        source.open = [model = model_](const SymbolHit& hit) {
            if (model && model->open()) model->open()(GitLink::definition(hit));
        };
        pane->linker()->setSource(std::move(source));
    }
}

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
