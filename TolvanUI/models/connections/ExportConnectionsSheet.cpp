/*
 * Holds the choices of an export and carries it out as one coroutine with two waits: first for the
 * box's bundle, then for the path the user picks. The setters emit changed only when a value
 * really changes, and the views read the state back through the getters. canExport guards the
 * start. The sheet may be destroyed during either wait, so the coroutine checks a QPointer to it
 * before touching a member again.
 */
#include "TolvanUI/models/connections/ExportConnectionsSheet.h"

#include <algorithm>

#include <QPointer>
#include <QTextBoundaryFinder>

#include "TolvanCore/client/TolvanDatabaseClient.h"
#include "TolvanCore/db/DBConnection.h"
#include "TolvanCore/db/bundles/ConnectionBundle.h"
#include "TolvanUI/models/runtime/SystemActions.h"
#include "TolvanUI/models/scope/ProjectScope.h"

namespace tolvan::ui {

ExportConnectionsSheet::ExportConnectionsSheet(const ProjectScope& scope, ClientCalls calls, SystemActions& system,
                                               QObject* parent)
    : QObject(parent), scope_(scope), calls_(std::move(calls)), system_(system) {}

// Replaces the selection instead of adding to it, so ticks removed earlier come back and ids no
// longer in the scope drop out.
void ExportConnectionsSheet::appeared() {
    std::set<std::string> all;
    for (const DBConnection& c : scope_.connections()) all.insert(c.id);
    if (all == selected_) return;
    selected_ = std::move(all);
    Q_EMIT changed();
}

void ExportConnectionsSheet::setSelected(const std::string& id, bool on) {
    // insert reports whether the id was new and erase how many it removed, so ticking a ticked id
    // or clearing an absent one emits nothing.
    const bool changedNow = on ? selected_.insert(id).second : selected_.erase(id) > 0;
    if (changedNow) Q_EMIT changed();
}

void ExportConnectionsSheet::setMode(PasswordExport mode) {
    const auto offered = offeredModes();
    // Off the own box, a call with Plain or Encrypted ends here and mode_ keeps its value.
    if (mode_ == mode || std::find(offered.begin(), offered.end(), mode) == offered.end()) return;
    mode_ = mode;
    Q_EMIT changed();
}

void ExportConnectionsSheet::setPassphrase(const QString& text) {
    if (passphrase_ == text) return;
    passphrase_ = text;
    Q_EMIT changed();
}

void ExportConnectionsSheet::setRepeated(const QString& text) {
    if (repeated_ == text) return;
    repeated_ = text;
    Q_EMIT changed();
}

std::vector<PasswordExport> ExportConnectionsSheet::offeredModes() const {
    // Another box leaves every password out of a bundle it makes for this
    // window anyway; offering the choice would promise what it refuses.
    if (!scope_.ownBox()) return {PasswordExport::None};
    return {PasswordExport::None, PasswordExport::Encrypted, PasswordExport::Plain};
}

QString ExportConnectionsSheet::modeTitle(PasswordExport mode) {
    switch (mode) {
        case PasswordExport::None: return QStringLiteral("Leave Out");
        case PasswordExport::Encrypted: return QStringLiteral("Encrypt");
        case PasswordExport::Plain: return QStringLiteral("Plain Text");
    }
    return {};
}

ExportConnectionsSheet::Footer ExportConnectionsSheet::footer(PasswordExport mode) {
    switch (mode) {
        case PasswordExport::None:
            return {QStringLiteral("Safe to share: colleagues import the file and enter their own password."),
                    FooterLook::Normal};
        case PasswordExport::Encrypted:
            return {QStringLiteral("Encrypted with AES-GCM, the key from the passphrase (PBKDF2, 600 000 rounds). "
                                   "Without it the passwords cannot be read."),
                    FooterLook::Wrapping};
        case PasswordExport::Plain:
            return {QStringLiteral("Anyone with this file can read every password in it. "
                                   "Not in Slack, a repo or a shared drive."),
                    FooterLook::Warning};
    }
    return {};
}

QString ExportConnectionsSheet::exportTitle() const {
    return mode_ == PasswordExport::Plain ? QStringLiteral("Export with Plain Passwords\u2026")
                                          : QStringLiteral("Export\u2026");
}

int ExportConnectionsSheet::characterCount(const QString& text) {
    // The finder starts at 0 and returns the position of each next boundary, then -1 at the end.
    // An "e" followed by a combining accent is two code units, but its first boundary is 2, so it
    // counts once; an empty text gives 0.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int count = 0;
    while (finder.toNextBoundary() > 0) ++count;
    return count;
}

// The minimum length counts visible characters, while the comparison of the two entries is exact,
// code unit by code unit. Passphrases play no part in the other modes, even when the fields still
// hold text.
bool ExportConnectionsSheet::canExport() const {
    if (working_ || selected_.empty()) return false;
    if (mode_ == PasswordExport::Encrypted)
        return characterCount(passphrase_) >= kMinPassphrase && passphrase_ == repeated_;
    return true;
}

QCoro::Task<> ExportConnectionsSheet::exportConnections() {
    if (!canExport()) co_return;
    QPointer<ExportConnectionsSheet> self(this);
    working_ = true;
    error_.reset();  // the answer to a new request replaces the old one
    Q_EMIT changed();
    // The ids, mode and passphrase are copied before the wait and captured by value, so the
    // request reads nothing from the sheet while it runs and later ticks do not alter it.
    const std::vector<std::string> ids(selected_.begin(), selected_.end());
    const PasswordExport mode = mode_;
    const std::optional<std::string> passphrase =
        mode == PasswordExport::Encrypted ? std::optional(passphrase_.toStdString()) : std::nullopt;
    auto ask = [ids, mode, passphrase](TolvanDatabaseClient& c) { return c.exportConnections(ids, mode, passphrase); };
    auto answer = co_await calls_.run(std::move(ask));
    if (!self) co_return;  // the sheet closed: nothing shows the answer
    if (!answer) {
        working_ = false;
        // A cancelled call only ends the working state; it leaves no error to show.
        if (!ClientCalls::isCancelled(answer.error())) error_ = QString::fromStdString(answer.error().sentence());
        Q_EMIT changed();
        co_return;
    }
    // The bundle is stored before changed is emitted, so a listener that sees exporting() true
    // also finds file(). It stays there after a cancelled pick or a failed write.
    file_ = ConnectionsFile{std::move(*answer)};
    exporting_ = true;
    working_ = false;
    Q_EMIT changed();

    PickRequest request;
    request.title = QStringLiteral("Export Connections");
    request.suggestedName = QString::fromLatin1(ConnectionsFile::kSuggestedName);
    request.nameFilters = {QString::fromLatin1(ConnectionsFile::kNameFilter)};
    QCoro::Task<std::optional<QString>> picking = system_.pickSaveFile(std::move(request));
    const std::optional<QString> path = co_await std::move(picking);
    if (!self) co_return;
    exporting_ = false;
    if (!path) {
        // Cancelling is no failure: the sheet stays as it was.
        Q_EMIT changed();
        co_return;
    }
    // write returns a sentence on failure and nothing on success, so a value here means the file
    // was not saved and the sheet stays open.
    if (auto failure = file_->write(*path)) {
        error_ = std::move(*failure);
        Q_EMIT changed();
        co_return;
    }
    Q_EMIT changed();
    // Emitted last, since a listener may close the sheet and no member is touched afterwards.
    Q_EMIT done();
}

}  // namespace tolvan::ui
