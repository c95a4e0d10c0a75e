#pragma once
// What the grid's edit bar, its staged-edits question and its save sheet
// say: button titles and help, the idle hint with its keys, the question's
// message, the sheet's title and summary, and the statement text that the
// sheet shows and copies. Pure functions; any thread.

#include <cstddef>
#include <optional>
#include <vector>

#include <QString>

#include "TolvanCore/db/DBAccess.h"

namespace tolvan {
struct WriteResult;
struct WriteStatement;
}  // namespace tolvan

namespace tolvan::ui {

class GridEditTexts {
public:
    static constexpr const char* kPreview = "Preview";
    static constexpr const char* kPreviewHelp = "Show the SQL that Save sends. Nothing runs.";
    static constexpr const char* kRevert = "Revert";
    static constexpr const char* kRevertHelp = "Drop every staged change.";
    static constexpr const char* kDiscard = "Discard";
    static constexpr const char* kDiscardHelp = "Drop the staged changes.";
    static constexpr const char* kCopySQL = "Copy SQL";
    static constexpr const char* kCopySQLHelp = "Copy the statements with their parameters as comments.";
    static constexpr const char* kApply = "Apply";
    static constexpr const char* kSheetNote =
        "Values are sent as parameters, never in the SQL. Each UPDATE or DELETE has to touch exactly its row "
        "(key and the values loaded), or nothing is saved.";

    // "Save: Preview" on a preview connection, else "Save".
    static QString saveTitle(DBAccess access);
    static QString saveHelp(DBAccess access);
    // The key of the bar's Save, "Ctrl+S".
    static QString saveKeyText();
    // What the edit strip says while nothing is staged, with the grid's keys.
    static QString idleHint();

    // The question's Save: "Save (Preview First)" on a preview connection, else "Save".
    static QString askSaveTitle(DBAccess access);
    // "Sorting would drop them. Save writes them as the connection says
    // (preview first), then goes on."
    static QString askMessage(const QString& what, DBAccess access);

    // Each statement with its parameters as a comment, one empty line between them.
    static QString statementsText(const std::vector<WriteStatement>& statements);
    // "Save 3 changes" before a preview run, "Apply 1 change" after one.
    static QString sheetTitle(std::size_t statements, bool previewed);
    static QString sheetSummary(DBAccess access, std::size_t statements, const std::optional<WriteResult>& result);
    // "Close" before a preview run, "Cancel" after one.
    static QString sheetDismissTitle(bool previewed);
    // Apply is offered only for a result the box kept as a preview.
    static bool offersApply(const std::optional<WriteResult>& result);
};

}  // namespace tolvan::ui
