#include "TolvanUI/models/grid/GridEditor.h"

#include <utility>

#include "TolvanUI/models/grid/GridData.h"
#include "TolvanUI/models/runtime/SetIfChanged.h"

namespace tolvan::ui {

GridEditor::GridEditor(QObject* parent) : QObject(parent) {}

GridEditor::~GridEditor() = default;

QString GridEditor::title() const { return title_ ? title_() : QStringLiteral("the grid"); }

void GridEditor::setEdits(GridEdits edits) { setIfChanged(this, edits_, std::move(edits), &GridEditor::editsChanged); }
void GridEditor::setSaving(bool saving) { setIfChanged(this, saving_, saving, &GridEditor::savingChanged); }
void GridEditor::setError(std::optional<QString> error) {
    setIfChanged(this, error_, std::move(error), &GridEditor::errorChanged);
}
void GridEditor::setSheet(std::optional<Sheet> sheet) {
    setIfChanged(this, sheet_, std::move(sheet), &GridEditor::sheetChanged);
}

void GridEditor::reset(std::optional<Target> target, DBAccess access) {
    setIfChanged(this, target_, std::move(target), &GridEditor::targetChanged);
    setIfChanged(this, access_, access, &GridEditor::accessChanged);
    setEdits({});
    saved_.clear();
    setSheet(std::nullopt);
    setError(std::nullopt);
}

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

bool GridEditor::canEdit() const { return access_ != DBAccess::ReadOnly && target_ && target_->has_value(); }

bool GridEditor::canStage() const { return canEdit() && !saving_ && !(sheet_ && sheet_->result); }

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
    GridEdits::RowEdits before;
    if (auto it = edits_.cells.find(row); it != edits_.cells.end()) before = it->second;
    edits_.set(row, column, std::move(edit), loaded);
    const auto it = edits_.cells.find(row);
    const bool changed = it == edits_.cells.end() ? !before.empty() : it->second != before;
    if (changed) Q_EMIT editsChanged();
    return true;
}

bool GridEditor::setNewCell(std::size_t index, std::int64_t column, CellEdit edit) {
    if (!canStage() || index >= edits_.inserted.size()) return false;
    edits_.setInserted(index, column, std::move(edit));
    Q_EMIT editsChanged();
    return true;
}

bool GridEditor::revertCell(std::int64_t row, std::int64_t column) {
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
    GridEdits next = edits_;
    change(next);
    setEdits(std::move(next));
    return true;
}

void GridEditor::revert() {
    setEdits({});
    setError(std::nullopt);
}

void GridEditor::discard() {
    setEdits({});
    setError(std::nullopt);
    settle();
}

void GridEditor::closeSheet() {
    setSheet(std::nullopt);
    afterSave_ = nullptr;
}

std::expected<std::vector<WriteStatement>, TableWrite::Refused> GridEditor::statements(const GridData& grid) const {
    if (!target_ || !target_->has_value()) {
        const auto reason = notEditableReason();
        return std::unexpected(TableWrite::Refused{reason ? reason->toStdString() : std::string("Not editable.")});
    }
    const TableWrite::RowSource rowOf = [&grid](std::int64_t row) { return grid.row(row); };
    const TableWrite::ClipCheck clippedAt = [&grid](std::int64_t row, std::int64_t column) {
        return grid.isClipped(row, column);
    };
    return TableWrite::statements(**target_, edits_, rowOf, clippedAt);
}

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
    Ask ask = *std::exchange(asking_, std::nullopt);
    Q_EMIT askingChanged();
    afterSave_ = std::move(ask.then);
    co_await save();
}

QCoro::Task<> GridEditor::answerDiscard(QUuid presented) {
    if (!asking_ || asking_->id != presented) co_return;
    Ask ask = *std::exchange(asking_, std::nullopt);
    Q_EMIT askingChanged();
    setEdits({});
    setError(std::nullopt);
    if (ask.then) co_await ask.then();
}

void GridEditor::answerCancel(QUuid presented) {
    if (!asking_ || asking_->id != presented) return;
    setAsking(std::nullopt);
}

void GridEditor::markElsewhere(Elsewhere what, std::function<void()> settled) {
    settled_ = std::move(settled);
    elsewhere_ = what;
    Q_EMIT elsewhereChanged();
}

void GridEditor::settle() {
    if (!elsewhere_) return;
    elsewhere_.reset();
    Q_EMIT elsewhereChanged();
    if (auto settled = std::exchange(settled_, nullptr)) settled();
}

std::optional<std::vector<GridEditor::Row>> GridEditor::savedRows(std::int64_t first, std::int64_t end) const {
    std::vector<Row> out;
    for (std::int64_t n = first; n < end; ++n) {
        const auto it = saved_.find(n);
        if (it == saved_.end()) return std::nullopt;
        out.push_back(it->second);
    }
    return out;
}

std::vector<GridEditor::Row> GridEditor::overlaySaved(std::vector<Row> rows, std::int64_t first) const {
    if (saved_.empty()) return rows;
    const std::int64_t end = first + static_cast<std::int64_t>(rows.size());
    for (auto it = saved_.lower_bound(first); it != saved_.end() && it->first < end; ++it)
        rows[static_cast<std::size_t>(it->first - first)] = it->second;
    // Rows written past the page that follow it without a gap come along.
    std::int64_t next = end;
    for (auto it = saved_.find(next); it != saved_.end(); it = saved_.find(++next)) rows.push_back(it->second);
    return rows;
}

}  // namespace tolvan::ui
