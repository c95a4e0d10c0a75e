/*
 * Turns each pending Git question into a GitAlert: the record supplies the facts, and the
 * functions here choose the title, the message runs and the buttons. Every alert ends with the
 * shared Cancel button, and all but the trust question start from one plain-text helper. The trust
 * question assembles its runs itself, because configuration text from the repository goes through
 * visibleConfigText into a monospace run. Nothing is kept between calls.
 */
#include "TolvanUI/models/git/questions/GitDialogTexts.h"

#include <variant>

#include "TolvanCore/git/GitRepo.h"
#include "TolvanCore/git/GitStash.h"
#include "TolvanCore/git/worktrees/GitWorktree.h"
#include "TolvanUI/models/scope/GitReads.h"
#include "TolvanUI/models/scope/questions/ConflictPick.h"
#include "TolvanUI/models/scope/questions/PendingDiscard.h"
#include "TolvanUI/models/scope/questions/PendingLeave.h"
#include "TolvanUI/models/scope/questions/PendingPick.h"
#include "TolvanUI/models/scope/questions/PendingRemoval.h"
#include "TolvanUI/models/scope/questions/PendingSwitch.h"
#include "TolvanUI/models/scope/questions/TrustQuestion.h"

namespace tolvan::ui {
namespace {

QString gitDialogTextsQ(const std::string& text) { return QString::fromStdString(text); }

// Only the wording varies. The id and role stay those of Cancel, so a label such as Keep Merging
// still just closes the question.
GitAlert::Button gitDialogTextsCancel(QString text = QStringLiteral("Cancel")) {
    return {QString::fromLatin1(GitAlert::kCancel), std::move(text), GitAlert::Role::Cancel};
}

// The whole message becomes one run that is not monospace. Callers add the buttons, and
// cancelIsDefault stays false unless they set it.
GitAlert gitDialogTextsPlain(QString title, QString message) {
    GitAlert alert;
    alert.title = std::move(title);
    alert.message.push_back({std::move(message), false});
    return alert;
}

}  // namespace

// The same id is looked up as a worktree first, so the worktree's name wins should both lookups
// match.
QString GitDialogTexts::checkoutName(const GitReads& git, const std::string& checkout) {
    if (const auto worktree = git.worktree(checkout)) return gitDialogTextsQ(worktree->name);
    if (const auto repo = git.repo(checkout)) return gitDialogTextsQ(repo->name);
    return gitDialogTextsQ(checkout);
}

// For example, src/app/main.cpp gives main.cpp, README comes back whole, and a path ending in a
// slash gives an empty name.
QString GitDialogTexts::fileName(const std::string& path) {
    const auto slash = path.rfind('/');
    return gitDialogTextsQ(slash == std::string::npos ? path : path.substr(slash + 1));
}

// Cancel is not made the default here, since neither other answer throws the changes away: one
// stashes them, the other carries them along.
GitAlert GitDialogTexts::switchAlert(const PendingSwitch& asked, const QString& checkoutName) {
    const QString branch = gitDialogTextsQ(asked.branch);
    GitAlert alert = gitDialogTextsPlain(
        QStringLiteral("%1 uncommitted %2").arg(asked.files).arg(asked.files == 1 ? u"file" : u"files"),
        checkoutName + QStringLiteral(" is about to switch to ") + branch + QStringLiteral(". Stash them as \"") +
            gitDialogTextsQ(stashMessageBeforeSwitch(asked.branch)) +
            QStringLiteral("\" (they come back from Stashes, in the Git menu and under the "
                           "worktree), or take them "
                           "along (Git refuses when they would be overwritten)."));
    alert.buttons = {{kStashAndSwitch, QStringLiteral("Stash and Switch"), GitAlert::Role::Plain},
                     {kTakeAlong, QStringLiteral("Take Them Along"), GitAlert::Role::Plain},
                     gitDialogTextsCancel()};
    return alert;
}

GitAlert GitDialogTexts::leaveAlert(const PendingLeave& asked, const QString& checkoutName, bool ownBox) {
    const bool one = asked.count == 1;
    const QString it = one ? QStringLiteral("it") : QStringLiteral("them");
    // All four texts go into one arg call, which fills the places in a single pass: a branch name
    // that itself contains %4 stays as given, whereas chained calls would expand it. The last
    // text, it or them, fills every %4.
    GitAlert alert = gitDialogTextsPlain(
        QStringLiteral("%1 %2 on no branch").arg(asked.count).arg(one ? u"commit is" : u"commits are"),
        QStringLiteral("%1 is on a detached HEAD (%2). Switching to %3 leaves %4 on no "
                       "branch: nothing lists %4 "
                       "after that (Git keeps %4 in its reflog for a while). Make a branch "
                       "here to keep %4, or "
                       "switch anyway: Switch Back in the banner brings you back.")
            .arg(checkoutName, gitDialogTextsQ(asked.head), gitDialogTextsQ(asked.branch), it));
    alert.buttons.push_back({kBranchFirst, QStringLiteral("Make a Branch First\u2026"), GitAlert::Role::Plain});
    // The destructive answer and the Cancel default go together. Without ownBox the alert offers
    // only the new branch and Cancel, so no button leaves the commits behind.
    if (ownBox) {
        alert.buttons.push_back({kSwitchAnyway, QStringLiteral("Switch Anyway"), GitAlert::Role::Destructive});
        alert.cancelIsDefault = true;
    }
    alert.buttons.push_back(gitDialogTextsCancel());
    return alert;
}

// Title and message are the record's own; only the buttons and the default are decided here.
GitAlert GitDialogTexts::rollbackDialog(const PendingDiscard& asked) {
    GitAlert alert = gitDialogTextsPlain(asked.question(), asked.explanation());
    alert.buttons = {{kRollback, QStringLiteral("Rollback"), GitAlert::Role::Destructive}, gitDialogTextsCancel()};
    alert.cancelIsDefault = true;
    return alert;
}

GitAlert GitDialogTexts::pickDialog(const PendingPick& asked) {
    GitAlert alert = gitDialogTextsPlain(asked.question(), asked.explanation());
    // Any pick other than CherryPick is labelled Revert, so a further GitPick value would need its
    // own case here.
    const QString text = asked.pick == GitPick::CherryPick ? QStringLiteral("Cherry-pick") : QStringLiteral("Revert");
    alert.buttons = {{kPick, text, GitAlert::Role::Plain}, gitDialogTextsCancel()};
    return alert;
}

// Taken from the full alert, so the explanation shown alone and the one in the dialog stay the
// same text. The configuration lines are included but lose their monospace mark.
QString GitDialogTexts::trustExplanation(const TrustQuestion& asked) { return trustAlert(asked).messageText(); }

GitAlert GitDialogTexts::trustAlert(const TrustQuestion& asked) {
    GitAlert alert;
    alert.title = QStringLiteral("Trust %1's own filters?").arg(gitDialogTextsQ(asked.repo.name));
    QString head;
    // There are three openings: the drivers are trusted now; the repository's flag is set but its
    // present drivers are not trusted, so they changed since; or neither holds, and the message
    // starts without a remark.
    if (asked.drivers.trusted) head = QStringLiteral("Trusted now. ");
    else if (asked.repo.trustLocalDrivers.value_or(false))
        head = QStringLiteral("Trusted before, but they changed since. ");
    head += QStringLiteral(
        "Tolvanbox reads this repo without the commands its own config names. "
        "Trusted, its reads "
        "(status, diffs, blame) run these, as Git does in the terminal:\n\n");
    alert.message.push_back({head, false});
    QStringList lines;
    // Key and value both come from the repository, so both are made visible. A line feed inside a
    // value turns into U+240A, which keeps each entry on one line of the joined list.
    for (const GitConfigEntry& entry : asked.drivers.drivers) {
        QString line = visibleConfigText(entry.key) + QStringLiteral(" = ") + visibleConfigText(entry.value);
        if (entry.scope == "worktree") line += QStringLiteral(" (this worktree)");
        lines << line;
    }
    if (!lines.isEmpty()) alert.message.push_back({lines.join(QLatin1Char('\n')), true});
    alert.message.push_back({QStringLiteral("\n\nTrust ends by itself when any of them changes (an "
                                            "agent editing "
                                            ".git/config), then Tolvanbox asks again."),
                             false});
    alert.buttons.push_back({kTrust, QStringLiteral("Trust Them"), GitAlert::Role::Plain});
    // This looks at the repository's stored flag alone, so a trust that lapsed because the drivers
    // changed can still be withdrawn.
    if (asked.repo.trustLocalDrivers.value_or(false))
        alert.buttons.push_back({kStopTrusting, QStringLiteral("Stop Trusting"), GitAlert::Role::Destructive});
    alert.buttons.push_back(gitDialogTextsCancel());
    alert.cancelIsDefault = true;
    return alert;
}

GitAlert GitDialogTexts::conflictPickAlert(const ConflictPick& asked) {
    const GitConflict& conflict = asked.conflict;
    const QString labels = QStringLiteral("Ours: %1, theirs: %2.")
                               .arg(gitDialogTextsQ(conflict.oursLabel), gitDialogTextsQ(conflict.theirsLabel));
    // A conflict that is not binary is worded as a deletion by one side, without looking at which
    // sides exist.
    GitAlert alert =
        gitDialogTextsPlain(QStringLiteral("Take a side in ") + fileName(conflict.path),
                            (conflict.binary ? QStringLiteral("The file is not text, so one side is taken whole. ")
                                             : QStringLiteral("One side deleted the file. ")) +
                                labels);
    // A side is labelled as deleted only when it has no content and the file is not binary. A text
    // conflict with no ours but a theirs gets the buttons Ours (Deleted) and Theirs.
    const bool oursWhole = conflict.ours.has_value() || conflict.binary;
    const bool theirsWhole = conflict.theirs.has_value() || conflict.binary;
    alert.buttons = {
        {kOurs, oursWhole ? QStringLiteral("Ours") : QStringLiteral("Ours (Deleted)"), GitAlert::Role::Plain},
        {kTheirs, theirsWhole ? QStringLiteral("Theirs") : QStringLiteral("Theirs (Deleted)"), GitAlert::Role::Plain},
        gitDialogTextsCancel()};
    return alert;
}

// A reason carried by the record replaces the explanation passed in; the two are never shown
// together.
GitAlert GitDialogTexts::removalAlert(const PendingRemoval& asked, const QString& explanation) {
    GitAlert alert = gitDialogTextsPlain(asked.question(), asked.reason ? gitDialogTextsQ(*asked.reason) : explanation);
    QString text;
    // The forced case must be tested first: a forced branch removal reads Delete Anyway, where the
    // next test would give Delete. Worktrees and repositories share the last label.
    if (asked.forced) text = QStringLiteral("Delete Anyway");
    else if (std::holds_alternative<PendingRemoval::Branch>(asked.target)) text = QStringLiteral("Delete");
    else if (std::holds_alternative<PendingRemoval::Stash>(asked.target)) text = QStringLiteral("Drop");
    else text = QStringLiteral("Remove");
    alert.buttons = {{kRemove, text, GitAlert::Role::Destructive}, gitDialogTextsCancel()};
    alert.cancelIsDefault = true;
    return alert;
}

GitAlert GitDialogTexts::dropMergeAlert(const std::string& path) {
    GitAlert alert = gitDialogTextsPlain(QStringLiteral("Drop the merge of %1?").arg(fileName(path)),
                                         QStringLiteral("What was picked or typed in the result is lost. The file "
                                                        "stays conflicted as it is on disk."));
    alert.buttons = {{kDropMerge, QStringLiteral("Drop It"), GitAlert::Role::Destructive},
                     gitDialogTextsCancel(QStringLiteral("Keep Merging"))};
    alert.cancelIsDefault = true;
    return alert;
}

// Works on UTF-16 units. A character beyond U+FFFF arrives as two surrogates, which lie outside
// every range tested below and are copied unchanged. Bytes that are not valid UTF-8 become
// replacement characters in the decoding.
QString GitDialogTexts::visibleConfigText(std::string_view text) {
    const QString decoded = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    QString out;
    out.reserve(decoded.size());
    for (const QChar c : decoded) {
        const char16_t u = c.unicode();
        // These code points lie above the ranges tested next, so without this line the last branch
        // would copy them and they could reorder the text on screen.
        if ((u >= 0x202A && u <= 0x202E) || (u >= 0x2066 && u <= 0x2069)) continue;
        // Adding 0x2400 gives the matching control picture: escape, 0x1B, becomes U+241B. DEL lies
        // outside that run and needs its own line. The C1 range has no such pictures, so 0x9B is
        // written as <9B>, always with two digits.
        if (u < 0x20) out += QChar(char16_t(0x2400 + u));
        else if (u == 0x7F) out += QChar(char16_t(0x2421));
        else if (u >= 0x80 && u < 0xA0) out += QStringLiteral("<%1>").arg(int(u), 2, 16, QLatin1Char('0')).toUpper();
        else out += c;
    }
    return out;
}

}  // namespace tolvan::ui
