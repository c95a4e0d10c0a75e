/*
 * Keeps a cached reading of the link path and changes the link on request. refresh() rereads the
 * helper and the disk into state_ and helperPath_; the texts and the row are built from that
 * cache, and the actions refresh it before they decide. An action works directly through LinkFiles
 * or, when privileged, passes an argument vector to the runner and turns its exit status into a
 * result. The menu flow wraps the same actions in questions and reports the result they leave
 * behind.
 */
#include "TolvanUI/models/tool/CommandLineTool.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>

#include "TolvanUI/models/tool/CommandRunner.h"
#include "TolvanUI/models/tool/LinkFiles.h"

namespace tolvan::ui {
namespace {

// pkexec's status when the person dismissed its password dialog.
constexpr int kPromptDismissed = 126;

// Removes the link only while it is a link to the given program, checked in
// the privileged shell right before the removal. The program text is fixed;
// the paths reach it only as positional parameters.
constexpr const char* kUnlinkIfOursScript =
    R"sh(if [ -L "$1" ] && [ "$(readlink -- "$1")" = "$2" ]; then rm -f -- "$1"; fi)sh";

// Each word stays one argument, so a path with spaces needs no quoting.
QStringList toQt(const AgentSetup::Command& command) {
    QStringList argv;
    for (const std::string& word : command) argv << QString::fromStdString(word);
    return argv;
}

}  // namespace

// The runner is held by reference and must outlive this object. The refresh fills state_ before
// any caller can read it; its signal reaches nobody, as nothing can be connected yet.
CommandLineTool::CommandLineTool(HelperFinder findHelper, QString linkPath, bool privileged, CommandRunner& runner,
                                 QObject* parent)
    : ToolLink(parent),
      findHelper_(std::move(findHelper)),
      linkPath_(std::move(linkPath)),
      privileged_(privileged),
      runner_(runner) {
    refresh();
}

std::optional<QString> CommandLineTool::findHelper(const QString& programFolder) {
    const QFileInfo helper(
        QDir(programFolder).filePath(QString::fromUtf8(AgentSetup::pathInApp.data(), AgentSetup::pathInApp.size())));
    // Folders can carry the execute permission too, so being a file is tested as well.
    if (!helper.isFile() || !helper.isExecutable()) return std::nullopt;
    return helper.absoluteFilePath();
}

// The returned function owns its copy of the folder and does not depend on the caller's string.
CommandLineTool::HelperFinder CommandLineTool::besideProgram(QString programFolder) {
    return [folder = std::move(programFolder)] { return findHelper(folder); };
}

QString CommandLineTool::linkFolder() const { return QFileInfo(linkPath_).path(); }

// Reads everything first, then stores and signals only if something differs, so calling it often
// costs listeners nothing.
void CommandLineTool::refresh() {
    std::optional<QString> helperPath = findHelper_ ? findHelper_() : std::nullopt;
    const std::string link = linkPath_.toStdString();
    const LinkReading reading = LinkFiles::read(link);
    std::optional<std::string> helper;
    if (helperPath) helper = helperPath->toStdString();
    std::optional<std::string_view> helperView;
    // This view and `destination` point into `helper` and `reading`, which therefore have to live
    // until linkState() has returned.
    if (helper) helperView = *helper;
    std::optional<std::string_view> destination;
    if (reading.destination) destination = *reading.destination;
    // True when the link path holds the helper file itself and not a link to it.
    const bool isHelper = helper && LinkFiles::isProgram(link, *helper);
    const LinkState state =
        AgentSetup::linkState(helperView, reading.destination.has_value(), destination, reading.exists, isHelper);
    // The helper path is compared too, because it can change while the link state stays equal, and
    // snippetPath() depends on it.
    if (state == state_ && helperPath == helperPath_) return;
    // Both members are set before the signal, so a slot never sees a new state with an old helper
    // path.
    state_ = state;
    helperPath_ = std::move(helperPath);
    Q_EMIT stateChanged();
}

// Speaks from the cached state without looking at the disk; call refresh() first when it must be
// current.
QString CommandLineTool::explanation() const {
    using Kind = LinkState::Kind;
    switch (state_.kind) {
        case Kind::NoHelper:
            // Also an install whose tolvand was removed or replaced by hand.
            return QStringLiteral(
                "There is no tolvand beside this Tolvanbox program to link. An install puts one there.");
        case Kind::NotInstalledApp:
            return QStringLiteral(
                "Tolvanbox runs from removable media or a temporary mount. Install it first, a link here would break.");
        case Kind::OtherFile:
            return QStringLiteral("%1 is a file that is not Tolvanbox's link. Remove it yourself to install.")
                .arg(linkPath_);
        case Kind::Absent:
            return QStringLiteral("tolvand is not in %1. Agents can still run it by its full path.").arg(linkFolder());
        case Kind::Installed:
            if (state_.itself)
                return QStringLiteral("%1 is the tolvand of this copy of Tolvanbox, installed there with it.")
                    .arg(linkPath_);
            return QStringLiteral("%1 links to this copy of Tolvanbox.").arg(linkPath_);
        case Kind::OtherLink:
            // The two-argument arg() fills both places in one pass, so a "%2" inside a path is not
            // taken for a placeholder.
            return QStringLiteral("%1 links to %2, not to this copy of Tolvanbox.")
                .arg(linkPath_, QString::fromStdString(state_.destination));
    }
    return {};
}

// Only a missing link, a link to this copy and a link elsewhere come with a button. Replacing uses
// the Install action, since install() accepts both Absent and OtherLink.
ToolLinkRow CommandLineTool::linkRow() const {
    using Kind = LinkState::Kind;
    // Starts with a space because it is appended to a finished sentence; it is empty when no
    // prompt will appear.
    const QString prompt = privileged_ ? QStringLiteral(" Asks for an administrator's password.") : QString();
    switch (state_.kind) {
        case Kind::NoHelper: return {QStringLiteral("Not in this build")};
        case Kind::NotInstalledApp: return {QStringLiteral("Install Tolvanbox first")};
        case Kind::Absent:
            return {QStringLiteral("Not installed"), false, QStringLiteral("Install…"),
                    QStringLiteral("Links %1 to the tolvand beside this program.%2").arg(linkPath_, prompt),
                    ToolLinkRow::Action::Install};
        case Kind::Installed:
            // The program itself is removed with its install, never from here.
            if (state_.itself) return {linkPath_};
            return {linkPath_, false, QStringLiteral("Uninstall…"), QStringLiteral("Removes the link.%1").arg(prompt),
                    ToolLinkRow::Action::Uninstall};
        case Kind::OtherFile: return {QStringLiteral("Another file is there"), true};
        case Kind::OtherLink:
            return {QStringLiteral("Links to %1").arg(QString::fromStdString(state_.destination)), false,
                    QStringLiteral("Replace…"),
                    QStringLiteral("Points the link at the tolvand beside this program.%1").arg(prompt),
                    ToolLinkRow::Action::Install};
    }
    return {};
}

// A command can fail without writing anything, and then the text ends in the plain word "error".
QString CommandLineTool::failureText(const QString& message) const {
    return QStringLiteral("Could not change %1: %2")
        .arg(linkFolder(), message.isEmpty() ? QStringLiteral("error") : message);
}

QCoro::Task<> CommandLineTool::install() {
    using Kind = LinkState::Kind;
    // The disk may have changed since the last reading, so the decision is made on a new one.
    refresh();
    if (state_.kind == Kind::Installed) {
        setResult(ToolResult{QStringLiteral("tolvand is in %1 already.").arg(linkFolder()), false});
        co_return;
    }
    // Someone else's file is never overwritten: only an empty place or another link goes on. The
    // other states return without setting a result.
    if (state_.kind != Kind::Absent && state_.kind != Kind::OtherLink) co_return;
    std::optional<AgentSetup::Command> command;
    if (helperPath_) command = AgentSetup::linkCommand(helperPath_->toStdString(), linkPath_.toStdString());
    // Past this check helperPath_ holds a value, which the dereferences below rely on. The
    // unprivileged way uses only the presence of the command, not its words.
    if (!command) {
        setResult(ToolResult{QStringLiteral("This copy of Tolvanbox has no tolvand to link."), true});
        co_return;
    }
    // Never a link to nothing, or to itself (the privileged shell would make one).
    if (const auto refused = LinkFiles::refusal(helperPath_->toStdString(), linkPath_.toStdString())) {
        setResult(ToolResult{failureText(QString::fromStdString(*refused)), true});
        co_return;
    }
    const QString success = QStringLiteral("tolvand is in %1. Agents can run tolvand mcp.").arg(linkFolder());
    if (privileged_) {
        // This object may be gone when the wait ends, so no member may be touched after it.
        co_await runPrivileged(toQt(AgentSetup::withAdministratorPrompt(*command)), success);
        co_return;
    }
    const auto failure = LinkFiles::link(helperPath_->toStdString(), linkPath_.toStdString());
    // Refreshing before the result is set lets listeners of resultChanged() see the state that
    // belongs to it.
    refresh();
    setResult(failure ? ToolResult{failureText(QString::fromStdString(*failure)), true} : ToolResult{success, false});
}

QCoro::Task<> CommandLineTool::uninstall() {
    refresh();
    // An `itself` state means the path is the program file, which must not be deleted as if it
    // were a link. The helper path is needed below to recognise the link.
    if (state_.kind != LinkState::Kind::Installed || state_.itself || !helperPath_) co_return;
    const QString success = QStringLiteral("tolvand is no longer in %1.").arg(linkFolder());
    if (privileged_) {
        // The word "sh" after the script becomes $0, which makes the link path $1 and the helper
        // $2. Without it both would shift by one and the script would test the wrong path.
        const QStringList argv{QStringLiteral("pkexec"),
                               QStringLiteral("/bin/sh"),
                               QStringLiteral("-c"),
                               QString::fromLatin1(kUnlinkIfOursScript),
                               QStringLiteral("sh"),
                               linkPath_,
                               *helperPath_};
        co_await runPrivileged(argv, success);
        co_return;
    }
    std::string error;
    const auto removal = LinkFiles::unlinkIfPointsTo(linkPath_.toStdString(), helperPath_->toStdString(), error);
    refresh();
    switch (removal) {
        case LinkFiles::Removal::Removed: setResult(ToolResult{success, false}); break;
        case LinkFiles::Removal::Failed: setResult(ToolResult{failureText(QString::fromStdString(error)), true}); break;
        case LinkFiles::Removal::NotOurs:
        case LinkFiles::Removal::Missing: break;  // the row shows the new state
    }
}

// Takes its arguments by value, so the coroutine owns them while it is suspended.
QCoro::Task<> CommandLineTool::runPrivileged(QStringList argv, QString success) {
    QPointer<CommandLineTool> self(this);
    setBusy(true);
    const CommandOutcome outcome = co_await runner_.run(std::move(argv));
    // The object can be destroyed while the password dialog is open; from here on members are used
    // only if it still exists.
    if (!self) co_return;
    setBusy(false);
    refresh();
    // Tested before the exit code, which says nothing about a command that never ran.
    if (!outcome.started) {
        setResult(ToolResult{failureText(QStringLiteral("pkexec could not be started")), true});
    } else if (outcome.exitCode == 0) {
        setResult(ToolResult{success, false});
    } else if (outcome.exitCode == kPromptDismissed) {
        // Dismissing the dialog is a choice and not a failure, so an earlier message is cleared
        // and none is added.
        setResult(std::nullopt);
    } else {
        // Only the last line is shown: "a\nb" gives "b".
        setResult(ToolResult{failureText(outcome.errorOutput.section(u'\n', -1)), true});
    }
}

QCoro::Task<> CommandLineTool::installFromMenu(Ask ask) {
    using Kind = LinkState::Kind;
    QPointer<CommandLineTool> self(this);
    refresh();
    // Clears the outcome of an earlier action, so the report at the end can only be about this
    // one.
    setResult(std::nullopt);
    switch (state_.kind) {
        case Kind::NoHelper:
        case Kind::NotInstalledApp:
        case Kind::OtherFile: {
            const ToolAlert alert{explanation(), {}, true};
            co_await ask(alert);
            co_return;
        }
        case Kind::Installed: {
            if (state_.itself) {
                const ToolAlert alert{explanation(), {}, false};
                co_await ask(alert);
                co_return;
            }
            const ToolAlert question{explanation(), QStringLiteral("Uninstall"), false};
            const bool chosen = co_await ask(question);
            // The object may have been destroyed while the question was open, so `self` is tested
            // before uninstall() is called on it.
            if (!self || !chosen) co_return;
            co_await uninstall();
            break;
        }
        case Kind::OtherLink: {
            const ToolAlert question{explanation(), QStringLiteral("Replace"), false};
            const bool chosen = co_await ask(question);
            if (!self || !chosen) co_return;
            co_await install();
            break;
        }
        // An absent link is installed without a question, as nothing is replaced.
        case Kind::Absent: co_await install(); break;
    }
    // There is no result after a dismissed password dialog, or when uninstall() found no link of
    // ours; then no report is shown.
    if (!self || !result_) co_return;
    const ToolAlert report{result_->text, {}, result_->failed};
    co_await ask(report);
}

void CommandLineTool::setResult(std::optional<ToolResult> result) {
    // Setting an equal result emits nothing, so a repeated identical failure does not signal
    // again.
    if (result == result_) return;
    result_ = std::move(result);
    Q_EMIT resultChanged();
}

void CommandLineTool::setBusy(bool busy) {
    if (busy == busy_) return;
    busy_ = busy;
    Q_EMIT busyChanged();
}

}  // namespace tolvan::ui
