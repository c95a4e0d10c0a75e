#pragma once
// The write of a grid's staged edits: a preview that the box runs and rolls
// back, its Apply, or a direct write; reading the written rows back where
// the database cannot return them, pairing them with the staged rows and
// handing them to the card that owns the grid; the rows written since the
// grid's rows were last replaced. Part of the grid's GridEditor, which
// holds the edits, and reached through it. GUI thread only; every
// coroutine checks the writer is still there after each await.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QUuid>

#include "TolvanCore/query/GridRows.h"
#include "TolvanCore/write/EditTarget.h"
#include "TolvanCore/write/GridEdits.h"
#include "TolvanCore/write/TableWrite.h"
#include "TolvanCore/write/WriteResult.h"
#include "TolvanCore/write/WriteStatement.h"
#include "TolvanUI/models/grid/GridWritten.h"

namespace tolvan {
struct APIError;
}

namespace tolvan::ui {

class ClientCalls;
class GridData;
class GridEditor;

class GridWriter : public QObject {
    Q_OBJECT
public:
    using Row = GridRows::Row;
    using Written = GridWritten;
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

    explicit GridWriter(GridEditor& editor);
    ~GridWriter() override;
    GridWriter(const GridWriter&) = delete;
    GridWriter& operator=(const GridWriter&) = delete;

    bool isSaving() const { return saving_; }
    const std::optional<QString>& error() const { return error_; }
    const std::optional<Sheet>& sheet() const { return sheet_; }
    const std::map<std::int64_t, Row>& saved() const { return saved_; }

    void setSaveHandler(Action handler) { saveHandler_ = std::move(handler); }
    bool hasSaveHandler() const { return static_cast<bool>(saveHandler_); }
    void setAfterSave(Action action) { afterSave_ = std::move(action); }
    bool hasAfterSave() const { return static_cast<bool>(afterSave_); }

    QCoro::Task<> save();
    QCoro::Task<> preview(const GridData& grid, ClientCalls calls, std::string connectionId, SaveHooks hooks);
    QCoro::Task<> apply(ClientCalls calls, std::string connectionId, SaveHooks hooks);
    void showStatements(const GridData& grid);
    // The owner closed the save sheet: the waiting action is dropped too.
    void closeSheet();
    // The grid's rows were replaced: no sheet, no error, nothing saved.
    void forget();
    void clearError();

    std::optional<std::vector<Row>> savedRows(std::int64_t first, std::int64_t end) const;
    std::vector<Row> overlaySaved(std::vector<Row> rows, std::int64_t first) const;

    // Pairs the rows a committed write returned (or read back) with the rows
    // that were staged. Pure.
    static Written makeWritten(const WriteResult& result, const GridEdits& edits, const Shown& shown,
                               const std::optional<std::vector<Row>>& refetched, const EditTarget* target);

Q_SIGNALS:
    void savingChanged();
    void errorChanged();
    void sheetChanged();

private:
    void failWrite(const APIError& error);
    void setSaving(bool saving);
    void setError(std::optional<QString> error);
    void setSheet(std::optional<Sheet> sheet);
    Shown makeShown(const GridData& grid) const;
    QCoro::Task<> finishWrite(ClientCalls calls, std::string connectionId, WriteResult result, Shown shown,
                              SaveHooks hooks, std::int64_t identity);
    QCoro::Task<std::optional<std::vector<Row>>> refetch(ClientCalls calls, std::string connectionId, Shown shown);

    GridEditor& editor_;
    bool saving_ = false;
    std::optional<QString> error_;
    std::optional<Sheet> sheet_;
    std::map<std::int64_t, Row> saved_;
    Action saveHandler_;
    Action afterSave_;
    // The identity of the grid a sheet's preview was built from.
    std::int64_t sheetIdentity_ = 0;
};

}  // namespace tolvan::ui
