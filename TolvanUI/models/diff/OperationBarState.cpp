/*
 * Builds the bar of a stopped Git operation in two steps: the checkout's status is reduced to
 * plain inputs, then those become the texts, links and switches to show. Conflicted files take
 * precedence in the text; without them a rebase explains what still stands in the way of
 * continuing.
 */
#include "TolvanUI/models/diff/OperationBarState.h"

#include <algorithm>

#include "TolvanUI/models/runtime/GitOperationText.h"

namespace tolvan::ui {

QString OperationBarState::linkTitle(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return QString::fromStdString(slash == std::string::npos ? path : path.substr(slash + 1));
}

QString OperationBarState::linkToolTip(const std::string& path) {
    return QStringLiteral("Resolve %1.").arg(QString::fromStdString(path));
}

OperationBarState OperationBarState::of(const Inputs& in) {
    OperationBarState s;
    const QString title = GitOperationText::title(in.operation);
    const int count = static_cast<int>(in.files.size());
    const bool rebase = in.operation == GitOperation::Rebase;
    // An edit stop names its commit by the first seven characters: "a1b2c3d4e5" reads "stopped to
    // edit a1b2c3d". Shorter ids stay whole.
    const QString stopped = title + (rebase && in.editStop ? QStringLiteral(" stopped to edit ") +
                                                                 QString::fromStdString(in.editStop->substr(0, 7))
                                                           : QStringLiteral(" stopped"));
    // Unstaged files are tested before the edit stop, so a rebase with both asks for staging
    // first, while `stopped` still names the commit. The numbers are filled into the literal
    // before it is joined, so a percent sign in the title could not be taken for a placeholder.
    if (in.files.empty() && rebase && in.unstaged > 0) {
        // git refuses to go on over them, with advice about conflicts.
        s.stateText = stopped + QStringLiteral(" \u00b7 Stage or stash %1 unstaged %2, then continue")
                                    .arg(in.unstaged)
                                    .arg(in.unstaged == 1 ? QStringLiteral("file") : QStringLiteral("files"));
    } else if (in.files.empty() && rebase && in.editStop) {
        s.stateText = stopped + (in.amended ? QStringLiteral(" \u00b7 Amended, continue when ready")
                                            : QStringLiteral(" \u00b7 Amend it, then continue"));
    } else if (in.files.empty()) {
        s.stateText = title + QStringLiteral(" stopped \u00b7 All resolved, continue when ready");
    } else {
        s.stateText = title + QStringLiteral(" stopped \u00b7 %1 conflicted:").arg(count);
        // Bounded by the count, so a short list is not read past its end. Five conflicted files
        // give three links and "+2".
        s.links.assign(in.files.begin(), in.files.begin() + std::min(count, kLinks));
        if (count > kLinks) s.more = QStringLiteral("+%1").arg(count - kLinks);
    }
    s.busy = in.busy;
    s.enabled = !in.busy;
    s.skip = in.operation != GitOperation::Merge;
    s.continueTitle =
        in.operation == GitOperation::Merge ? QStringLiteral("Commit the Merge") : QStringLiteral("Continue");
    // Conflicts alone decide this; a running step is told through `enabled`, and unstaged files in
    // a rebase change only the text.
    s.continueEnabled = in.files.empty();
    s.abortToolTip = QStringLiteral("Go back to where it was before the %1.").arg(GitOperationText::word(in.operation));
    return s;
}

bool OperationBarState::shows(bool workingTree, bool ownBox, const std::optional<GitStatus>& status) {
    return workingTree && ownBox && status && status->operation;
}

// Checks just the status part of what shows() asks; whether the card is on the working tree and on
// the window's own box is left to the caller.
std::optional<OperationBarState::Inputs> OperationBarState::inputs(const std::optional<GitStatus>& status,
                                                                   std::optional<QString> busy) {
    if (!status || !status->operation) return std::nullopt;
    Inputs in;
    in.operation = *status->operation;
    for (const GitStatusEntry& entry : status->entries)
        if (entry.conflicted) in.files.push_back(entry.path);
    in.unstaged = status->modifiedCount();
    in.editStop = status->editStop;
    // Without an edit stop this stays false, whatever HEAD is. At a stop, HEAD still on that
    // commit means not amended; once amending gives HEAD another id, it turns true.
    in.amended = status->editStop && status->head != status->editStop;
    in.busy = std::move(busy);
    return in;
}

}  // namespace tolvan::ui
