/*
 * Drives one connection sheet: it fills a draft from a stored connection, an import or a starting
 * kind, then checks, tests, saves or removes it. Texts and validation rules come from
 * ConnectionSheetTexts, and calls to the box go through ConnectionControls. The draft's signals
 * clear results that no longer fit, and changed() tells the view to read everything again. Pasted
 * text is read after a pause, project env files at once, and both end in applyImported. The
 * asynchronous steps use QPointers and counters, because the sheet can close or be edited while
 * they wait.
 */
#include "TolvanUI/models/connections/ConnectionSheetState.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QStringDecoder>

#include "TolvanCore/db/ConnectionImport.h"
#include "TolvanCore/io/BoundedRead.h"
#include "TolvanCore/workspace/Project.h"
#include "TolvanUI/models/runtime/ClientCalls.h"
#include "TolvanUI/models/runtime/Clock.h"
#include "TolvanUI/models/scope/ProjectScope.h"
#include "TolvanUI/models/scope/connections/ConnectionControls.h"

namespace tolvan::ui {
namespace {

using Texts = ConnectionSheetTexts;

QString connectionSheetStateName(const QString& path) { return QFileInfo(path).fileName(); }

// What one read of a picked file found: its first bytes, or why it is no
// regular file that can be read.
struct ConnectionSheetStateRead {
    // When set, the bytes are empty and must not be judged; callers test this first.
    std::optional<QString> problem;
    QByteArray bytes;  // at most the asked count
    std::int64_t size = 0;
};

// Opens without blocking and checks the opened file itself, so a fifo or a
// device put in the file's place after the pick can neither hang the window
// nor be read as a file.
ConnectionSheetStateRead connectionSheetStateReadRegular(const QString& path, std::int64_t count) {
    ConnectionSheetStateRead out;
    const QByteArray name = QFile::encodeName(path);
    // O_CLOEXEC keeps the descriptor out of programs the window starts, and O_NOCTTY keeps a
    // terminal device from becoming the controlling terminal.
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        out.problem =
            errno == ENOENT || errno == ENOTDIR
                ? QStringLiteral("There is no file at ") + path + QStringLiteral(".")
                : QStringLiteral("The file ") + connectionSheetStateName(path) + QStringLiteral(" cannot be read.");
        return out;
    }
    struct stat info {};
    // A directory can be opened read-only, so it is turned away here and not by the open above.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        out.problem = connectionSheetStateName(path) + QStringLiteral(" is not a file.");
        return out;
    }
    // The size comes from fstat and not from the read, so it is known even when the caller asks
    // for zero bytes.
    out.size = static_cast<std::int64_t>(info.st_size);
    const BoundedRead read = readUpTo(fd, static_cast<std::size_t>(count));
    ::close(fd);
    if (read.error != 0) {
        out.problem = QStringLiteral("The file ") + connectionSheetStateName(path) + QStringLiteral(" cannot be read.");
        return out;
    }
    out.bytes = QByteArray::fromStdString(read.bytes);
    return out;
}

}  // namespace

ConnectionSheetState::ConnectionSheetState(const ProjectScope& projects, ConnectionControls& schemas, Clock& clock,
                                           Inputs inputs, QObject* parent)
    : QObject(parent),
      projects_(projects),
      schemas_(schemas),
      clock_(clock),
      inputs_(std::move(inputs)),
      draft_(std::make_unique<ConnectionDraft>()) {
    // An edit of the connection makes both the test result and the save error outdated. The port
    // and password handler below clears only the test result, so a save error stays on show there.
    connect(draft_.get(), &ConnectionDraft::connectionChanged, this, [this] {
        test_.reset();
        saveError_.reset();
        Q_EMIT changed();
    });
    connect(draft_.get(), &ConnectionDraft::portOrPasswordChanged, this, [this] {
        test_.reset();
        Q_EMIT changed();
    });
}

// Stops the paste timer only; a save that is under way goes on without the sheet.
ConnectionSheetState::~ConnectionSheetState() { pasteWatch_.cancel(); }

bool ConnectionSheetState::ownBox() const { return projects_.ownBox(); }

QString ConnectionSheetState::projectFolder() const { return projects_.projectFolder(inputs_.project); }

// Takes effect once, so a view that appears again does not overwrite the user's edits. A stored
// connection wins over an import, and an import over the starting kind.
void ConnectionSheetState::appear() {
    if (loaded_) return;
    loaded_ = true;
    if (inputs_.editing) {
        draft_->load(*inputs_.editing);
    } else if (inputs_.imported) {
        applyImported(*inputs_.imported);
    } else if (inputs_.startKind != draft_->connection().kind) {
        draft_->setKind(inputs_.startKind);
    }
    // Needed because loading a stored connection into the draft sends no signal of its own.
    Q_EMIT changed();
}

QString ConnectionSheetState::title() const {
    return Texts::title(inputs_.editing, inputs_.source, draft_->connection().kind);
}

bool ConnectionSheetState::portOutOfRange() const {
    return Texts::portOutOfRange(draft_->connection().kind, draft_->port());
}

// Opens the file on each call, so the answer follows the disk. Another kind, a box that is not the
// own one, or a path that is not absolute gives no problem here; canSave has its own text checks
// for the draft.
std::optional<QString> ConnectionSheetState::fileProblem() const {
    const DBConnection& connection = draft_->connection();
    if (!connection.kind.isSQLite() || !ownBox() || !connection.database.starts_with('/')) return std::nullopt;
    return sqliteFileProblem(QString::fromStdString(connection.database));
}

bool ConnectionSheetState::canSave() const {
    // The file check stands last, so the disk is touched only when the other checks pass.
    return Texts::canSave(draft_->connection(), inputs_.editing, ownBox(), draft_->port()) && !fileProblem();
}

ConnectionSheetTexts::ResultLine ConnectionSheetState::resultLine() const {
    return Texts::resultLine(saveError_, testing_, test_);
}

// Names the sheet's own project if it has one, else the window's current project.
QString ConnectionSheetState::removalNote() const {
    if (!inputs_.editing) return {};
    return Texts::removalNote(*inputs_.editing, projects_.projects(),
                              inputs_.project ? inputs_.project : projects_.projectId());
}

// Ids are compared with the window's list, which is enough for a test; save() builds the request
// again for a new connection.
SaveConnection ConnectionSheetState::saveRequest() const {
    std::vector<std::string> taken;
    for (const DBConnection& c : projects_.allConnections()) taken.push_back(c.id);
    return Texts::saveRequest(draft_->connection(), draft_->port(), draft_->password(), inputs_.editing, taken);
}

std::vector<DBKind> ConnectionSheetState::kindsOffered() const {
    return Texts::kindsOffered(ownBox(), draft_->connection().kind, inputs_.editing);
}

bool ConnectionSheetState::kindLocked() const {
    return Texts::kindLocked(ownBox(), draft_->connection().kind, inputs_.editing);
}

void ConnectionSheetState::setMore(bool more) {
    if (more == more_) return;
    more_ = more;
    Q_EMIT changed();
}

void ConnectionSheetState::setRemoving(bool removing) {
    if (removing == removing_) return;
    removing_ = removing;
    Q_EMIT changed();
}

void ConnectionSheetState::setNote(std::optional<QString> note, bool isError) {
    note_ = std::move(note);
    noteIsError_ = isError;
    Q_EMIT changed();
}

// Replaces the whole draft, so an import without a password also empties the password field. The
// port is set separately because setConnection leaves the port text alone, and SQLite gets an
// empty one.
void ConnectionSheetState::applyImported(const ImportedConnection& imported) {
    draft_->setConnection(imported.connection);
    draft_->setPort(imported.connection.kind.isSQLite() ? QString() : QString::number(imported.connection.port));
    draft_->setPassword(imported.password ? QString::fromStdString(*imported.password) : QString());
    setNote(Texts::importNote(imported, ownBox()), false);
}

void ConnectionSheetState::setPasted(const QString& text) {
    if (text == pasted_) return;
    pasted_ = text;
    // Every new text overtakes the read of the one before.
    const std::uint64_t generation = ++pasteGeneration_;
    // Cancelling alone may come too late for a timer that has just fired; the generation number
    // catches that case.
    pasteWatch_.cancel();
    if (text.trimmed().isEmpty()) {
        // An emptied field ends the link to the password taken out of the earlier text.
        pastedPasswordHidden_ = false;
        note_.reset();
        Q_EMIT changed();
        return;
    }
    Q_EMIT changed();
    QPointer<ConnectionSheetState> self(this);
    auto body = [self, generation](CancelToken token) -> QCoro::Task<> {
        if (self) co_await self->watchPaste(generation, token);
    };
    pasteWatch_ = TaskHandle<>::start(std::move(body));
}

// Waits for the typing to pause. If "a" is generation 1 and "ab" generation 2, the watcher of "a"
// finds 2 on waking and leaves without reading.
QCoro::Task<> ConnectionSheetState::watchPaste(std::uint64_t generation, CancelToken token) {
    QPointer<ConnectionSheetState> self(this);
    const bool settled = co_await clock_.sleep(kPasteSettle, token);
    if (!self || !settled || token.isCancelled() || generation != pasteGeneration_) co_return;
    pasteImport();
}

void ConnectionSheetState::pasteImport() {
    // Read here, never sent anywhere: the text may hold a password.
    ImportedConnection imported;
    try {
        imported = ConnectionImport::find(pasted_.toStdString());
    } catch (const std::exception&) {
        // The draft keeps its values when nothing can be read from the text.
        setNote(QString::fromLatin1(Texts::kPasteFailed), true);
        return;
    }
    // A text whose password was taken out still stands for that password
    // while it names the same login.
    const DBConnection& now = draft_->connection();
    // Compared with the draft before applyImported overwrites it. The database name is left out on
    // purpose of the rule: it does not change whose password this is.
    const bool sameLogin = imported.connection.kind == now.kind && imported.connection.host == now.host &&
                           imported.connection.port == now.port && imported.connection.user == now.user;
    // After a paste with a password, the field shows the text without it. Editing only the
    // database name there keeps the password; editing the host makes the login differ, and
    // applyImported then clears it.
    if (!imported.password && pastedPasswordHidden_ && sameLogin && !draft_->password().isEmpty())
        imported.password = draft_->password().toStdString();
    applyImported(imported);
    // The password now sits in the masked field; the paste field stops showing it.
    const QString hidden = Texts::withoutPasswords(pasted_);
    if (hidden != pasted_) {
        // Assigned directly and not through setPasted, which would start another read. A view that
        // hands the same text back is stopped by the equality check there.
        pasted_ = hidden;
        pastedPasswordHidden_ = true;
        Q_EMIT changed();
    }
}

std::optional<QString> ConnectionSheetState::envFileProblem(const QString& path) {
    // Asks for zero bytes, as only the file's type and size matter here; a size equal to the limit
    // still passes.
    const ConnectionSheetStateRead read = connectionSheetStateReadRegular(path, 0);
    if (read.problem) return read.problem;
    if (read.size > kMaxEnvFileBytes) return connectionSheetStateName(path) + QStringLiteral(" is larger than 1 MiB.");
    return std::nullopt;
}

std::optional<QString> ConnectionSheetState::sqliteFileProblem(const QString& path) {
    // The length is given because the header ends in a zero byte: 15 visible characters and the
    // zero make 16, while a length taken from the C string would stop at 15.
    static const QByteArray kHeader("SQLite format 3\0", 16);
    const ConnectionSheetStateRead read = connectionSheetStateReadRegular(path, kHeader.size());
    if (read.problem) return read.problem;
    // An empty file is an empty database to SQLite; anything else starts
    // with its 16-byte header.
    if (read.bytes.isEmpty() || read.bytes == kHeader) return std::nullopt;
    // A file of 1 to 15 bytes ends up here too, being neither empty nor as long as the header.
    return connectionSheetStateName(path) + QStringLiteral(" is not a SQLite database.");
}

// A file with a problem leaves the draft untouched and only sets the note.
void ConnectionSheetState::chooseFile(const QString& path) {
    if (auto problem = sqliteFileProblem(path)) {
        setNote(std::move(problem), true);
        return;
    }
    DBConnection picked = draft_->connection();
    picked.database = path.toStdString();
    if (picked.name.empty()) picked.name = Texts::fileStem(picked.database);
    // Path and name go in as one edit, so listeners hear of them once; a name the user gave is
    // kept.
    draft_->setConnection(picked);
    setNote(std::nullopt, false);
}

void ConnectionSheetState::readProjectEnv(const QString& path) {
    // One byte past the limit tells a file that grew since the pick.
    const ConnectionSheetStateRead read = connectionSheetStateReadRegular(path, kMaxEnvFileBytes + 1);
    if (read.problem) {
        setNote(read.problem, true);
        return;
    }
    const QByteArray& bytes = read.bytes;
    // Both numbers are needed: a file that measured exactly the limit and then grew gives one byte
    // more than the limit when read.
    if (read.size > kMaxEnvFileBytes || bytes.size() > kMaxEnvFileBytes) {
        setNote(connectionSheetStateName(path) + QStringLiteral(" is larger than 1 MiB."), true);
        return;
    }
    // Stateless makes a character cut off at the end of the file count as an error instead of
    // being held back for a next call.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The QString type matters: decode() returns a lazy object, and hasError() below means
    // something only after the conversion has run.
    const QString text = utf8.decode(bytes);
    if (utf8.hasError()) {
        setNote(connectionSheetStateName(path) + QStringLiteral(" is not UTF-8 text."), true);
        return;
    }
    try {
        const std::string folder = QFileInfo(path).absolutePath().toStdString();
        applyImported(ConnectionImport::find(text.toStdString(), std::nullopt, folder));
    } catch (const ConnectionImport::Error&) {
        setNote(QStringLiteral("There is no database in ") + connectionSheetStateName(path) + QStringLiteral("."),
                true);
    } catch (const std::exception& e) {
        setNote(QString::fromUtf8(e.what()), true);
    }
}

QCoro::Task<> ConnectionSheetState::save() {
    // saving_ is set before the first await, so a second click during a save returns here.
    if (saving_ || !canSave()) co_return;
    QPointer<ConnectionSheetState> self(this);
    // Watched apart from the sheet, since the save may go on after the sheet has gone but not
    // without these controls.
    QPointer<ConnectionControls> schemas(&schemas_);
    saving_ = true;
    saveError_.reset();
    Q_EMIT changed();
    const bool isNew = !inputs_.editing;
    // Kept by value: a save outlives a closed sheet and still reports.
    const std::function<void()> saved = inputs_.saved;
    const std::optional<std::string> project = inputs_.project;
    SaveConnection request = saveRequest();
    if (isNew) {
        // The box stores a save over the connection that has its id, and
        // the window's list may be older than the box's: the id is made
        // unique against the box's list as it is now.
        const DBConnection connection = draft_->connection();
        // Copied before the wait for the ids, so later edits do not slip into this save and a
        // closed sheet's draft is not read.
        const QString port = draft_->port();
        const QString password = draft_->password();
        auto known = schemas_.knownConnectionIds();
        const std::vector<std::string> taken = co_await std::move(known);
        request = Texts::saveRequest(connection, port, password, std::nullopt, taken);
    }
    if (!schemas) co_return;
    auto saving = schemas->saveConnection(std::move(request), isNew, project);
    const std::optional<APIError> failure = co_await std::move(saving);
    if (!failure) {
        // Called before the sheet is tested, so the opener hears of the save even when the sheet
        // has closed; the callback may itself close it, hence the test after it.
        if (saved) saved();
        if (!self) co_return;
        saving_ = false;
        Q_EMIT changed();
        Q_EMIT closeRequested();
        co_return;
    }
    if (!self) co_return;
    saving_ = false;
    // A cancelled save ends the waiting state without an error text.
    if (!ClientCalls::isCancelled(*failure)) saveError_ = QString::fromStdString(failure->sentence());
    Q_EMIT changed();
}

QCoro::Task<> ConnectionSheetState::runTest() {
    if (!canSave()) co_return;
    QPointer<ConnectionSheetState> self(this);
    testing_ = true;
    saveError_.reset();
    // With a second test started during the first, the serial is 2; the first answer carries 1 and
    // is dropped, and testing_ stays on until the second arrives.
    const std::uint64_t serial = ++testSerial_;
    const std::uint64_t edits = draft_->revision();
    Q_EMIT changed();
    auto testing = schemas_.testConnection(saveRequest());
    const auto answer = co_await std::move(testing);
    // Only the newest test ends the wait; an answer for values edited since
    // says nothing about what the sheet holds now.
    if (!self || serial != testSerial_) co_return;
    testing_ = false;
    // If the draft was edited during the test, the wait ends but no result is shown.
    if (edits == draft_->revision()) {
        if (answer) {
            test_ = *answer;
        } else if (!ClientCalls::isCancelled(answer.error())) {
            // A call that failed outright is shown in the same form as a test that reached the box
            // and failed.
            test_ = ConnectionTest{false, std::nullopt, answer.error().sentence(), 0};
        }
    }
    Q_EMIT changed();
}

QCoro::Task<> ConnectionSheetState::remove() {
    setRemoving(false);
    if (!inputs_.editing) co_return;
    QPointer<ConnectionSheetState> self(this);
    auto removing = schemas_.deleteConnection(inputs_.editing->id);
    co_await std::move(removing);
    // The sheet asks to close whether or not the deletion worked, as deleteConnection hands back
    // no result.
    if (self) Q_EMIT closeRequested();
}

}  // namespace tolvan::ui
