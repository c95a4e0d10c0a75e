#pragma once
// What the Markdown reader decides about its blocks, apart from how they are
// drawn: the command header of a code block that runs as commands and
// whether its Run may run it, the highlighting language of a code block,
// list markers, heading looks and table columns. Pure; any thread.

#include <cstddef>
#include <optional>
#include <string>

#include <QString>

#include "TolvanCore/text/MarkdownBlock.h"
#include "TolvanCore/text/SyntaxLanguage.h"

namespace tolvan::ui {

// The header over a code block that runs as commands and holds one.
struct MarkdownCommandHeader {
    QString command;  // what Copy copies and Run runs
    bool showsRun = false;
    bool runEnabled = false;
    QString offNote;     // "Run is off on this device." while shell commands are off
    QString offToolTip;  // the sentence saying why
    QString runToolTip;
    bool operator==(const MarkdownCommandHeader&) const = default;
};

struct MarkdownHeadingLook {
    double size = 13.5;
    bool bold = false;  // else semibold
    bool muted = false;
    bool rule = false;  // a hairline under the text
    int spaceAbove = 4;
    bool operator==(const MarkdownHeadingLook&) const = default;
};

class MarkdownReaderPlan {
public:
    static constexpr const char* kRunOffNote = "Run is off on this device.";
    static constexpr const char* kCopyToolTip = "Copy the command.";
    static constexpr const char* kRunToolTip = "Run this block in a new shell card, in this file's folder:";
    // What the file card gives as the reason while its root allows no shell
    // commands from this device.
    static constexpr const char* kShellOffText =
        "Shell commands from this device are off for this project. To turn them on, use Settings → Projects → "
        "Shell Commands on the computer.";
    static constexpr const char* kRefusedText =
        "This command holds control characters or hidden direction marks, so it is not run from here. Copy it "
        "and check it first.";
    // Code longer than this many UTF-16 units is not coloured.
    static constexpr qsizetype kColourLimit = 300'000;

    // The header of a code block, none unless the block runs as commands
    // (ShellBlock) and holds one. `hasRun`: the reader was given a Run action;
    // `runOff`: why Run is off, when it is.
    static std::optional<MarkdownCommandHeader> commandHeader(const MarkdownBlock& block, bool hasRun,
                                                              const std::optional<QString>& runOff);
    // Why a command may not be handed to a shell: it holds NUL, another
    // control character (line feeds and tabs aside) or a bidirectional
    // override or isolate, which can make a shown command differ from the
    // one that runs. None for a command that may run.
    static std::optional<QString> runRefusal(const QString& command);

    // The file extension a fence language is coloured as: its alias, else
    // the lower-cased language itself; empty without a language.
    static QString highlightExtension(const std::optional<std::string>& language);
    // The colouring of a code block: Plain for an unknown language or code
    // longer than kColourLimit.
    static SyntaxLanguage codeLanguage(const std::optional<std::string>& language, qsizetype codeUnits);

    // "•" at the top level, "◦" nested, "3." for an ordered item; empty for
    // a task item, whose marker is a check box.
    static QString listMarker(const MarkdownListItem& item);
    static MarkdownHeadingLook headingLook(int level);
    // The largest of the header's and every row's cell count.
    static std::size_t tableColumns(const MarkdownBlock& table);
    // Auto where the table gives no alignment for the column.
    static MarkdownAlignment columnAlignment(const MarkdownBlock& table, std::size_t column);
    // The cell text, empty where the row is shorter.
    static QString cell(const std::vector<std::string>& row, std::size_t column);
};

}  // namespace tolvan::ui
