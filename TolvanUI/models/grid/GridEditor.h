#pragma once
// The model behind every editable grid: the edits the user stages (changed
// cells, new rows, rows marked deleted), the table they can be written to and
// what the connection allows. It holds the write of the edits (GridWriter,
// reached through writer()). Also the question asked before an action would
// drop staged edits, and the state of a card changed or closed on another
// device meanwhile. Each table card and query card owns one for its whole
// life. GUI thread only.

#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QUuid>

#include "TolvanCore/db/DBAccess.h"
#include "TolvanCore/query/GridRows.h"
#include "TolvanCore/write/EditTarget.h"
#include "TolvanCore/write/GridEdits.h"
#include "TolvanCore/write/TableWrite.h"
#include "TolvanCore/write/WriteStatement.h"
#include "TolvanUI/models/grid/GridWriter.h"

namespace tolvan::ui {

class GridData;

class GridEditor : public QObject {
    Q_OBJECT
public:
    using Row = GridRows::Row;
    using Target = std::expected<EditTarget, EditTarget::NotEditable>;
    using Action = std::function<QCoro::Task<>()>;

    struct Ask {
        QUuid id;
        QString what;  // the action, as in "sorting"
        Action then;
    };

    enum class Elsewhere { Closed, Changed };

    explicit GridEditor(QObject* parent = nullptr);
    ~GridEditor() override;

    const GridEdits& edits() const { return edits_; }
    const std::optional<Target>& target() const { return target_; }
    DBAccess access() const { return access_; }
    GridWriter& writer() const { return *writer_; }
    const std::optional<Ask>& asking() const { return asking_; }
    std::optional<Elsewhere> elsewhere() const { return elsewhere_; }

    QString title() const;
    void setTitle(std::function<QString()> title) { title_ = std::move(title); }

    // New rows in the grid: a new target, nothing staged, nothing saved.
    void reset(std::optional<Target> target, DBAccess access);
    void setAccess(DBAccess access, const std::function<std::optional<Target>()>& computeTarget);

    bool canEdit() const;
    // Edits may be staged now: editable, no write in flight and no preview
    // waiting for Apply (its statements would no longer match the grid).
    bool canStage() const;
    std::optional<QString> notEditableReason() const;
    std::int64_t changeCount() const { return edits_.changeCount(); }
    QString changesText() const;
    QString stagedEditsMessage() const;
    std::optional<QString> elsewhereText() const;
    // Rows the grid must keep in memory.
    std::set<std::int64_t> protectedRows() const { return edits_.touchedRows(); }

    // Staging; each answers false and changes nothing when staging is not allowed now.
    bool setCell(std::int64_t row, std::int64_t column, CellEdit edit, const std::optional<std::string>& loaded);
    bool setNewCell(std::size_t index, std::int64_t column, CellEdit edit);
    bool revertCell(std::int64_t row, std::int64_t column);
    std::optional<std::size_t> addRow();
    bool toggleDeleted(const std::vector<std::int64_t>& rows, const std::vector<std::size_t>& newRows);
    // Several changes announced once (a paste).
    bool changeEdits(const std::function<void(GridEdits&)>& change);
    // The edit bar's Revert: drops the edits without settling.
    void revert();

    std::expected<std::vector<WriteStatement>, TableWrite::Refused> statements(const GridData& grid) const;
    // A write committed these edits: they are no longer staged.
    void removeWritten(const GridEdits& written);
    void discard();

    // The owner asks before an action that would drop staged edits; with
    // nothing staged the action runs at once.
    QCoro::Task<> askOrRun(QString what, Action then);
    void setAsking(std::optional<Ask> ask);
    // Answers to the question that was presented; a newer question is left alone.
    QCoro::Task<> answerSave(QUuid presented);
    QCoro::Task<> answerDiscard(QUuid presented);
    void answerCancel(QUuid presented);

    void markElsewhere(Elsewhere what, std::function<void()> settled);
    void settle();

Q_SIGNALS:
    void editsChanged();
    void targetChanged();
    void accessChanged();
    void askingChanged();
    void elsewhereChanged();

private:
    void setEdits(GridEdits edits);

    GridEdits edits_;
    std::optional<Target> target_;
    DBAccess access_ = DBAccess::ReadOnly;
    std::optional<Ask> asking_;
    std::function<QString()> title_;
    std::optional<Elsewhere> elsewhere_;
    std::function<void()> settled_;
    std::unique_ptr<GridWriter> writer_;
};

}  // namespace tolvan::ui
