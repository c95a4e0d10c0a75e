/*
 * Holds the staged edits of one grid and decides when they may change. The staging calls first ask
 * canStage(), which also looks at the writer's state, and then announce the change; statements()
 * turns what is staged into write statements, and removeWritten() takes a committed batch out
 * again. An action that would lose edits goes through askOrRun(), which parks it in asking_ until
 * an answer arrives with the same id. Apart from that, markElsewhere() stores a callback that
 * settle() runs once.
 */
#include "TolvanUI/models/grid/GridEditor.h"

#include <algorithm>
#include <utility>

#include "TolvanUI/models/grid/GridData.h"
#include "TolvanUI/models/runtime/SetIfChanged.h"

namespace tolvan::ui {

GridEditor::GridEditor(QObject* parent) : QObject(parent), writer_(std::make_unique<GridWriter>(*this)) {}

GridEditor::~GridEditor() = default;

QString GridEditor::title() const { return title_ ? title_() : QStringLiteral("the grid"); }

void GridEditor::setEdits(GridEdits edits) { setIfChanged(this, edits_, std::move(edits), &GridEditor::editsChanged); }

void GridEditor::reset(std::optional<Target> target, DBAccess access) {
    setIfChanged(this, target_, std::move(target), &GridEditor::targetChanged);
    setIfChanged(this, access_, access, &GridEditor::accessChanged);
    // Staged cells and deletions are keyed by row number, so they mean nothing once the grid holds
    // other rows.
    setEdits({});
    writer_->forget();
}

// Going to ReadOnly drops the target. Any other change computes one only if none is held, so a
// switch between two writable levels keeps the target. Staged edits stay in both cases, but
// canStage() refuses further ones while access is ReadOnly.
void GridEditor::setAccess(DBAccess access, const std::function<std::optional<Target>()>& computeTarget) {
    if (access == access_) return;
    access_ = access;
    Q_EMIT accessChanged();
    if (access == DBAccess::ReadOnly) {
        setIfChanged(this, target_, std::optional<Target>(), &GridEditor::targetChanged);
    } else if (!target_ && computeTarget) {
        setIfChanged(this, target_, computeTarget(), &GridEditor::targetChanged);
    }
}

// target_ has two layers: the optional is empty when there is no target, and the expected inside
// holds either the table or the reason it can't be edited. Both must hold a value here.
bool GridEditor::canEdit() const { return access_ != DBAccess::ReadOnly && target_ && target_->has_value(); }

bool GridEditor::canStage() const {
    const auto& sheet = writer_->sheet();
    return canEdit() && !writer_->isSaving() && !(sheet && sheet->result);
}

// A reason exists only for a target that was refused. ReadOnly access or a missing target gives
// none, so a caller needs its own text for those.
std::optional<QString> GridEditor::notEditableReason() const {
    if (access_ == DBAccess::ReadOnly || !target_ || target_->has_value()) return std::nullopt;
    return QString::fromStdString(target_->error().reason);
}

namespace {

QString gridEditorChanges(std::int64_t n) {
    return QString::number(n) + (n == 1 ? QStringLiteral(" change") : QStringLiteral(" changes"));
}

}  // namespace

QString GridEditor::changesText() const { return gridEditorChanges(changeCount()); }

QString GridEditor::stagedEditsMessage() const {
    const std::int64_t n = changeCount();
    return QString::number(n) + QStringLiteral(" unsaved ") +
           (n == 1 ? QStringLiteral("change") : QStringLiteral("changes")) + QStringLiteral(" in ") + title();
}

std::optional<QString> GridEditor::elsewhereText() const {
    if (!elsewhere_ || edits_.isEmpty()) return std::nullopt;
    const std::int64_t n = changeCount();
    const bool closed = *elsewhere_ == Elsewhere::Closed;
    return QStringLiteral("This card was ") + (closed ? QStringLiteral("closed") : QStringLiteral("changed")) +
           QStringLiteral(" on another device and has ") + QString::number(n) + QStringLiteral(" unsaved ") +
           (n == 1 ? QStringLiteral("change") : QStringLiteral("changes")) + QStringLiteral(".") +
           (closed ? QStringLiteral(" Save or Discard, then it closes here too.")
                   : QStringLiteral(" They are kept as they are here."));
}

bool GridEditor::setCell(std::int64_t row, std::int64_t column, CellEdit edit,
                         const std::optional<std::string>& loaded) {
    if (!canStage()) return false;
    // Only this row is copied for the comparison, not all edits. The row may have no entry before
    // or after set(), and a missing entry counts as an empty one.
    GridEdits::RowEdits before;
    if (auto it = edits_.cells.find(row); it != edits_.cells.end()) before = it->second;
    edits_.set(row, column, std::move(edit), loaded);
    const auto it = edits_.cells.find(row);
    const bool changed = it == edits_.cells.end() ? !before.empty() : it->second != before;
    if (changed) Q_EMIT editsChanged();
    // True means that staging was allowed, even if the cell already held this edit and no signal
    // went out.
    return true;
}

bool GridEditor::setNewCell(std::size_t index, std::int64_t column, CellEdit edit) {
    if (!canStage() || index >= edits_.inserted.size()) return false;
    edits_.setInserted(index, column, std::move(edit));
    Q_EMIT editsChanged();
    return true;
}

bool GridEditor::revertCell(std::int64_t row, std::int64_t column) {
    // Unlike setCell(), this also answers false when there is nothing to do, that is, when the
    // cell has no staged edit.
    if (!canStage() || !edits_.edit(row, column)) return false;
    edits_.clear(row, column);
    Q_EMIT editsChanged();
    return true;
}

std::optional<std::size_t> GridEditor::addRow() {
    if (!canStage()) return std::nullopt;
    const std::size_t index = edits_.insertRow();
    Q_EMIT editsChanged();
    return index;
}

bool GridEditor::toggleDeleted(const std::vector<std::int64_t>& rows, const std::vector<std::size_t>& newRows) {
    if (!canStage()) return false;
    GridEdits next = edits_;
    next.toggleDelete(rows, newRows);
    setEdits(std::move(next));
    return true;
}

bool GridEditor::changeEdits(const std::function<void(GridEdits&)>& change) {
    if (!canStage()) return false;
    // The callback works on a copy, so edits_ keeps its old value until setEdits() takes over the
    // result, and stays as it was if the callback throws.
    GridEdits next = edits_;
    change(next);
    setEdits(std::move(next));
    return true;
}

void GridEditor::revert() {
    setEdits({});
    writer_->clearError();
}

// Settling comes last so that the stored callback runs after the edits are dropped.
void GridEditor::discard() {
    setEdits({});
    writer_->clearError();
    settle();
}

std::expected<std::vector<WriteStatement>, TableWrite::Refused> GridEditor::statements(const GridData& grid) const {
    if (!target_ || !target_->has_value()) {
        const auto reason = notEditableReason();
        // notEditableReason() is empty when there is no target at all, hence the fallback text.
        return std::unexpected(TableWrite::Refused{reason ? reason->toStdString() : std::string("Not editable.")});
    }
    const TableWrite::RowSource rowOf = [&grid](std::int64_t row) { return grid.row(row); };
    const TableWrite::ClipCheck clippedAt = [&grid](std::int64_t row, std::int64_t column) {
        return grid.isClipped(row, column);
    };
    return TableWrite::statements(**target_, edits_, rowOf, clippedAt);
}

// Takes out only what was written and still stands as written. If the batch wrote A to row 4,
// column 2 and the staged edit there is now B, the comparison fails and B stays staged.
void GridEditor::removeWritten(const GridEdits& written) {
    if (edits_ == written) {
        setEdits({});
        return;
    }
    GridEdits rest = edits_;
    // The loops walk `written` and erase from `rest`, so no iterator in use is invalidated.
    for (const auto& [number, cells] : written.cells) {
        for (const auto& [column, edit] : cells)
            if (rest.edit(number, column) == edit) rest.clear(number, column);
    }
    for (std::int64_t number : written.deleted) rest.deleted.erase(number);
    // New rows are known only by their position, so the written ones are looked for at the front,
    // all or nothing. With two written and three staged, the first two go if both are equal, and
    // the third moves to index 0.
    const std::size_t n = written.inserted.size();
    if (rest.inserted.size() >= n &&
        std::equal(written.inserted.begin(), written.inserted.end(), rest.inserted.begin()))
        rest.inserted.erase(rest.inserted.begin(), rest.inserted.begin() + static_cast<std::ptrdiff_t>(n));
    setEdits(std::move(rest));
}

// With edits staged, the task ends once the question is set, and the action is left to the
// answers. A further call replaces an open question together with its action; the fresh id makes
// answers to the earlier one miss.
QCoro::Task<> GridEditor::askOrRun(QString what, Action then) {
    if (edits_.isEmpty()) {
        if (then) co_await then();
        co_return;
    }
    setAsking(Ask{QUuid::createUuid(), std::move(what), std::move(then)});
}

void GridEditor::setAsking(std::optional<Ask> ask) {
    // A question is announced on every set, so a repeated one shows again.
    asking_ = std::move(ask);
    Q_EMIT askingChanged();
}

QCoro::Task<> GridEditor::answerSave(QUuid presented) {
    if (!asking_ || asking_->id != presented) co_return;
    // asking_ is emptied before the signal and the save, so a second answer with the same id finds
    // nothing to act on. The action isn't run here but handed to the writer, and that has to
    // happen before save() starts.
    Ask ask = *std::exchange(asking_, std::nullopt);
    Q_EMIT askingChanged();
    writer_->setAfterSave(std::move(ask.then));
    co_await writer_->save();
}

QCoro::Task<> GridEditor::answerDiscard(QUuid presented) {
    if (!asking_ || asking_->id != presented) co_return;
    // The action moves into this coroutine's frame, so it stays alive while awaited even if a new
    // question is set meanwhile.
    Ask ask = *std::exchange(asking_, std::nullopt);
    Q_EMIT askingChanged();
    // The edits go before the action runs; otherwise an action that calls askOrRun() itself would
    // raise the question again.
    setEdits({});
    writer_->clearError();
    if (ask.then) co_await ask.then();
}

void GridEditor::answerCancel(QUuid presented) {
    if (!asking_ || asking_->id != presented) return;
    setAsking(std::nullopt);
}

void GridEditor::markElsewhere(Elsewhere what, std::function<void()> settled) {
    // The callback is stored before the signal, so a listener that calls settle() at once finds
    // it. Marking again replaces an earlier callback.
    settled_ = std::move(settled);
    elsewhere_ = what;
    Q_EMIT elsewhereChanged();
}

void GridEditor::settle() {
    if (!elsewhere_) return;
    elsewhere_.reset();
    Q_EMIT elsewhereChanged();
    // settled_ is emptied before the call, so the callback runs once and may itself call
    // markElsewhere() without its new callback being lost.
    if (auto settled = std::exchange(settled_, nullptr)) settled();
}

}  // namespace tolvan::ui
