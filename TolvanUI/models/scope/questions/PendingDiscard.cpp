/*
 * Builds the texts of a rollback's confirmation from its request and the number of new files. Both
 * texts test for a hunk first, so a hunk's rollback shows neither names nor counts. Otherwise the
 * explanation depends on whether the number of new files is known and on how many paths there are.
 */
#include "TolvanUI/models/scope/questions/PendingDiscard.h"

namespace tolvan::ui {
namespace {

QString pendingDiscardLastComponent(const std::string& path) {
    const auto slash = path.rfind('/');
    return QString::fromStdString(slash == std::string::npos ? path : path.substr(slash + 1));
}

}  // namespace

// The hunk's start line is part of the id, so two hunks of one file that start on different lines
// are different questions.
std::string PendingDiscard::id() const {
    std::string out = checkout;
    for (std::size_t i = 0; i < request.paths.size(); ++i) {
        if (i > 0) out += "\n";
        out += request.paths[i];
    }
    if (request.hunk) out += std::to_string(request.hunk->newStart);
    return out;
}

QString PendingDiscard::question() const {
    if (request.hunk) return QStringLiteral("Rollback this hunk?");
    QString what;
    // A given name wins over the paths, and front() is read only when there is exactly one path.
    if (named) what = QString::fromStdString(*named);
    else if (request.paths.size() == 1) what = pendingDiscardLastComponent(request.paths.front());
    else what = QStringLiteral("%1 files").arg(request.paths.size());
    return QStringLiteral("Rollback %1?").arg(what);
}

QString PendingDiscard::explanation() const {
    const QString final = QStringLiteral("This cannot be undone.");
    if (request.hunk) return QStringLiteral("Its lines in the working tree go back to what is staged. ") + final;
    if (!newFiles)
        return QStringLiteral("The working tree and the index go back to the last commit. A new file is deleted. ") +
               final;
    const std::int64_t fresh = *newFiles;
    if (request.paths.size() == 1) {
        if (fresh == 1)
            return QStringLiteral("It is new (added or untracked), so it is deleted from the disk. ") + final;
        return QStringLiteral("It goes back to the last commit, in the working tree and the index. ") + final;
    }
    QStringList sentences;
    if (fresh >= 1) {
        const QString count = fresh == 1 ? QStringLiteral("1 new file") : QStringLiteral("%1 new files").arg(fresh);
        sentences << count + QStringLiteral(" (added or untracked) ") +
                         (fresh == 1 ? QStringLiteral("is") : QStringLiteral("are")) +
                         QStringLiteral(" deleted from the disk, with any folder they leave empty.");
    }
    // The paths that are not new count as changed: 5 paths with 2 new ones give "2 new files" and
    // "3 changed files go". When all are new this is 0 and the sentence is left out.
    const std::int64_t changed = static_cast<std::int64_t>(request.paths.size()) - fresh;
    if (changed > 0) {
        const QString count =
            changed == 1 ? QStringLiteral("1 changed file goes") : QStringLiteral("%1 changed files go").arg(changed);
        sentences << count + QStringLiteral(" back to the last commit, in the working tree and the index.");
    }
    sentences << final;
    return sentences.join(QLatin1Char(' '));
}

}  // namespace tolvan::ui
