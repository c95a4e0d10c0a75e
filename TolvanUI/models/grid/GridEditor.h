#pragma once
// The model behind every editable grid: the edits the user stages (changed
// cells, new rows, rows marked deleted), the table they can be written to, what
// the connection allows, and the write itself: a preview that the box runs and
// rolls back, its Apply, or a direct write; then the written rows handed back
// to the card that owns the grid. Also the question asked before an action
// would drop staged edits, and the state of a card changed or closed on
// another device meanwhile. Each table card and query card owns one for its
// whole life. GUI thread only.

#include <cstdint>
#include <expected>
#include <functional>
#include <map>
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
#include "TolvanCore/sql/TableWrite.h"
#include "TolvanCore/write/EditTarget.h"
#include "TolvanCore/write/GridEdits.h"
#include "TolvanCore/write/WriteResult.h"
#include "TolvanCore/write/WriteStatement.h"
#include "TolvanUI/models/grid/GridWritten.h"

namespace tolvan {
struct APIError;
}

namespace tolvan::ui {

class ClientCalls;
class GridData;

class GridEditor : public QObject {
    Q_OBJECT
public:
    using Row = GridRows::Row;
    using Written = GridWritten;
    using Target = std::expected<EditTarget, EditTarget::NotEditable>;
    using Action = std::function<QCoro::Task<>()>;

    // What a committed write needs besides the statements to know the
    // written rows where the database cannot return them.
    struct Shown {
        std::optional<TableWrite::Refetch> refetch;
        std::map<std::int64_t, Row> typed;  // loaded row to the row as typed
        std::vector<Row> typedNew;          // per new row, one entry per target column
        GridEdits edits;                    // the edits the statements were built from
        std::optional<EditTarget> target;   // the target they were built for
        bool operator==(const Shown&) const = default;
    };

    struct Sheet {
        QUuid id;
        std::vector<WriteStatement> statements;
        std::optional<WriteResult> result;  // set when the box answered with a preview
        Shown shown;
        bool operator==(const Sheet&) const = default;
    };

    struct Ask {
        QUuid id;
        QString what;  // the action, as in "sorting"
        Action then;
    };

    enum class Elsewhere { Closed, Changed };

    // What the owning card supplies to a write.
    struct SaveHooks {
        // The identity of the owner's grid now; a write whose grid was replaced
        // meanwhile puts nothing in and calls `reload` instead.
        std::function<std::int64_t()> gridIdentity;
        // Puts the written rows into the owner's grid; answers the grid row at
        // which the new rows were appended.
        std::function<std::int64_t(const Written&)> onSaved;
        std::function<void()> reload;
    };

    explicit GridEditor(QObject* parent = nullptr);
    ~GridEditor() override;

    const GridEdits& edits() const { return edits_; }
    const std::optional<Target>& target() const { return target_; }
    DBAccess access() const { return access_; }
    bool isSaving() const { return saving_; }
    const std::optional<QString>& error() const { return error_; }
    const std::optional<Sheet>& sheet() const { return sheet_; }
    const std::map<std::int64_t, Row>& saved() const { return saved_; }
    const std::optional<Ask>& asking() const { return asking_; }
    std::optional<Elsewhere> elsewhere() const { return elsewhere_; }

    QString title() const;
    void setTitle(std::function<QString()> title) { title_ = std::move(title); }
    void setSaveHandler(Action handler) { saveHandler_ = std::move(handler); }
    bool hasSaveHandler() const { return static_cast<bool>(saveHandler_); }
    void setAfterSave(Action action) { afterSave_ = std::move(action); }
    bool hasAfterSave() const { return static_cast<bool>(afterSave_); }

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

    QCoro::Task<> save();
    QCoro::Task<> preview(const GridData& grid, ClientCalls calls, std::string connectionId, SaveHooks hooks);
    QCoro::Task<> apply(ClientCalls calls, std::string connectionId, SaveHooks hooks);
    void showStatements(const GridData& grid);
    // The owner closed the save sheet: the waiting action is dropped too.
    void closeSheet();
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

    std::optional<std::vector<Row>> savedRows(std::int64_t first, std::int64_t end) const;
    std::vector<Row> overlaySaved(std::vector<Row> rows, std::int64_t first) const;

    // Pairs the rows a committed write returned (or read back) with the rows
    // that were staged. Pure.
    static Written makeWritten(const WriteResult& result, const GridEdits& edits, const Shown& shown,
                               const std::optional<std::vector<Row>>& refetched, const EditTarget* target);

Q_SIGNALS:
    void editsChanged();
    void targetChanged();
    void accessChanged();
    void savingChanged();
    void errorChanged();
    void sheetChanged();
    void askingChanged();
    void elsewhereChanged();

private:
    void failWrite(const APIError& error);
    void setEdits(GridEdits edits);
    void setSaving(bool saving);
    void setError(std::optional<QString> error);
    void setSheet(std::optional<Sheet> sheet);
    Shown makeShown(const GridData& grid) const;
    QCoro::Task<> finishWrite(ClientCalls calls, std::string connectionId, WriteResult result, Shown shown,
                              SaveHooks hooks, std::int64_t identity);
    QCoro::Task<std::optional<std::vector<Row>>> refetch(ClientCalls calls, std::string connectionId,
                                                         Shown shown);
    void removeWritten(const GridEdits& written);

    GridEdits edits_;
    std::optional<Target> target_;
    DBAccess access_ = DBAccess::ReadOnly;
    bool saving_ = false;
    std::optional<QString> error_;
    std::optional<Sheet> sheet_;
    std::map<std::int64_t, Row> saved_;
    std::optional<Ask> asking_;
    std::function<QString()> title_;
    Action saveHandler_;
    Action afterSave_;
    std::optional<Elsewhere> elsewhere_;
    std::function<void()> settled_;
    // The identity of the grid a sheet's preview was built from.
    std::int64_t sheetIdentity_ = 0;
};

}  // namespace tolvan::ui
