/*
 * Turns one file's change record and view flags into the symbols, texts and colour roles its row
 * paints. The methods compute from the row's current fields and keep nothing, so a changed field
 * shows at the next call. The stage mark depends on the stage state alone; the other parts come
 * from the file record, the viewed flag and the depth.
 */
#include "TolvanUI/models/changes/FileRow.h"

#include "TolvanUI/models/changes/StatusMark.h"

namespace tolvan::ui {

FileRow::StageMark FileRow::stageMarkOf(StageState state) {
    switch (state) {
        case StageState::Staged:
            return {QStringLiteral("checkmark.square.fill"), PaletteRole::Accent,
                    QStringLiteral("Staged. Click to unstage.")};
        case StageState::Partial:
            return {QStringLiteral("minus.square.fill"), PaletteRole::Accent,
                    QStringLiteral("Partly staged. Click to stage all of it.")};
        case StageState::Unstaged:
            return {QStringLiteral("square"), PaletteRole::Secondary, QStringLiteral("Click to stage.")};
        case StageState::Conflicted:
            return {QStringLiteral("exclamationmark.triangle.fill"), PaletteRole::Amber,
                    QStringLiteral("Conflicted. Click to resolve it in the merge window.")};
    }
    // The switch has no default, so a compiler can warn when a state is added; a value outside the
    // enum gets an empty mark.
    return {};
}

std::optional<FileRow::StageMark> FileRow::stageMark() const {
    if (!stage) return std::nullopt;
    return stageMarkOf(*stage);
}

FileRow::LeadingMark FileRow::leadingMark() const {
    // The order decides: a viewed file shows its check even when untracked, and an untracked one
    // shows "?" whatever its status says.
    if (viewed) return {QStringLiteral("checkmark"), {}, PaletteRole::Added, {}};
    if (file.untracked) return {{}, QStringLiteral("?"), PaletteRole::Added, QStringLiteral("Untracked file.")};
    return {{}, StatusMark::letter(file.status), StatusMark::role(file.status), {}};
}

QString FileRow::name() const {
    const std::size_t slash = file.path.rfind('/');
    return QString::fromStdString(slash == std::string::npos ? file.path : file.path.substr(slash + 1));
}

std::optional<QString> FileRow::folderPart() const {
    if (depth != 0) return std::nullopt;
    const std::size_t slash = file.path.rfind('/');
    // A slash at position 0 would leave an empty folder text, so "/a.txt" has none, while
    // "src/ui/a.txt" gives "src/ui".
    if (slash == std::string::npos || slash == 0) return std::nullopt;
    return QString::fromStdString(file.path.substr(0, slash));
}

FileRow::Counts FileRow::counts() const {
    Counts c;
    // Missing additions mean there are no line numbers to show, so a word stands in and the two
    // number texts stay empty.
    if (!file.additions) {
        if (file.untracked) {
            c.word = QStringLiteral("New");
            c.wordRole = PaletteRole::Added;
        } else {
            c.word = QStringLiteral("Binary");
            c.wordRole = PaletteRole::Secondary;
        }
        return c;
    }
    c.added = QStringLiteral("+") + QString::number(*file.additions);
    // Additions alone are enough for numbers: 12 added with no deletions recorded reads "+12" and
    // "−0".
    c.removed = QChar(0x2212) + QString::number(file.deletions.value_or(0));
    return c;
}

QString FileRow::toolTip() const {
    const QString path = QString::fromStdString(file.path);
    if (!file.oldPath) return path;
    return QString::fromStdString(*file.oldPath) + QStringLiteral(" \u2192 ") + path;
}

}  // namespace tolvan::ui
