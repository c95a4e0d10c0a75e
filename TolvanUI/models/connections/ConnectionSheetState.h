#pragma once
// The state and actions of the connection sheet: its own copy of the
// connection, the port and password texts, the paste field read in this
// process (never sent to a box, never logged), a project's .env file or a
// SQLite file picked on this computer, Test, Add or Save and Remove. Nothing
// reaches the box before Add, Save or Remove. Late answers (a paste read
// overtaken by newer text, a test overtaken by an edit or a newer test)
// change nothing. The view shows what this says and turns each input into
// one call. GUI thread only; tasks check this object after every await.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QCoroTask>
#include <QObject>
#include <QString>

#include "TolvanCore/db/ConnectionTest.h"
#include "TolvanCore/db/DBConnection.h"
#include "TolvanCore/db/ImportedConnection.h"
#include "TolvanUI/models/connections/ConnectionDraft.h"
#include "TolvanUI/models/connections/ConnectionSheetTexts.h"
#include "TolvanUI/models/runtime/TaskHandle.h"

namespace tolvan::ui {

class Clock;
class ConnectionControls;
class ProjectScope;

class ConnectionSheetState : public QObject {
    Q_OBJECT
public:
    // What the opener gives; fixed for the sheet's life.
    struct Inputs {
        std::optional<DBConnection> editing;
        DBKind startKind = DBKind::postgres();
        std::optional<ImportedConnection> imported;
        std::optional<QString> source;       // what the import came from, for the title
        std::optional<std::string> project;  // else the window's project
        std::function<void()> saved;         // after a successful save, also once the sheet is gone
    };

    // Files read or checked here are regular files of at most this size.
    static constexpr std::int64_t kMaxEnvFileBytes = 1024 * 1024;
    static constexpr std::chrono::milliseconds kPasteSettle{300};

    ConnectionSheetState(const ProjectScope& projects, ConnectionControls& schemas, Clock& clock, Inputs inputs,
                         QObject* parent = nullptr);
    ~ConnectionSheetState() override;

    const Inputs& inputs() const { return inputs_; }
    bool ownBox() const;
    bool isEdit() const { return inputs_.editing.has_value(); }
    bool showsPaste() const { return !inputs_.editing && !inputs_.imported; }
    // Where a project's .env is looked for first: the folder of the sheet's
    // project (its first repository, else its first folder) on this
    // computer's own box; empty when there is none.
    QString projectFolder() const;

    // Runs the start-up steps once: an edit's connection, else the import,
    // else the start kind.
    void appear();

    // The connection, port and password as edited here.
    ConnectionDraft& draft() const { return *draft_; }
    const QString& pasted() const { return pasted_; }
    const std::optional<QString>& note() const { return note_; }
    bool noteIsError() const { return noteIsError_; }
    const std::optional<ConnectionTest>& test() const { return test_; }
    bool testing() const { return testing_; }
    bool saving() const { return saving_; }
    const std::optional<QString>& saveError() const { return saveError_; }
    bool more() const { return more_; }
    bool removing() const { return removing_; }

    QString title() const;
    bool canSave() const;
    bool portOutOfRange() const;
    // For SQLite on this computer: why the file cannot be used; none when it can.
    std::optional<QString> fileProblem() const;
    ConnectionSheetTexts::ResultLine resultLine() const;
    QString removalNote() const;
    // What Test sends; a new connection's id is kept clear of the window's
    // connections (Add checks it again against the box's list).
    SaveConnection saveRequest() const;
    std::vector<DBKind> kindsOffered() const;
    bool kindLocked() const;

    void setMore(bool more);
    void setRemoving(bool removing);

    // The paste field: read 0.3 s after the text stood still.
    void setPasted(const QString& text);
    // A SQLite file picked in the open panel.
    void chooseFile(const QString& path);
    // A project's .env file picked in the open panel, read here.
    void readProjectEnv(const QString& path);

    QCoro::Task<> save();
    QCoro::Task<> runTest();
    QCoro::Task<> remove();

    // Why a path cannot be read as a project's .env file; none when it can.
    static std::optional<QString> envFileProblem(const QString& path);
    // Why a path is no SQLite database file; none when it is.
    static std::optional<QString> sqliteFileProblem(const QString& path);

Q_SIGNALS:
    void changed();
    // The sheet should close (a save or a removal finished).
    void closeRequested();

private:
    void applyImported(const ImportedConnection& imported);
    void pasteImport();
    QCoro::Task<> watchPaste(std::uint64_t generation, CancelToken token);
    void setNote(std::optional<QString> note, bool isError);

    const ProjectScope& projects_;
    ConnectionControls& schemas_;
    Clock& clock_;
    Inputs inputs_;
    // An edit of the connection clears the test and the save error; an edit
    // of the port or the password clears the test only.
    std::unique_ptr<ConnectionDraft> draft_;
    QString pasted_;
    bool pastedPasswordHidden_ = false;  // a password was taken out of pasted_
    bool loaded_ = false;
    std::optional<QString> note_;
    bool noteIsError_ = false;
    std::optional<ConnectionTest> test_;
    bool testing_ = false;
    bool saving_ = false;
    std::optional<QString> saveError_;
    bool more_ = false;
    bool removing_ = false;
    std::uint64_t pasteGeneration_ = 0;
    TaskHandle<> pasteWatch_;
    std::uint64_t testSerial_ = 0;  // the newest test
};

}  // namespace tolvan::ui
