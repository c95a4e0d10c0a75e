#pragma once
// The shell card's own wording: its title, the edit note, the output as one
// text, durations, the cut note, the run header's status word and the
// explanation of a card without runs, and the time limit menu. Pure; any
// thread.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <QString>

#include "TolvanCore/shell/ShellEdit.h"
#include "TolvanCore/shell/ShellOutput.h"
#include "TolvanCore/shell/ShellStatus.h"
#include "TolvanUI/models/runtime/Clock.h"

namespace tolvan::ui {

class ShellCardTexts {
public:
    static constexpr int kTitleLimit = 60;  // user-perceived characters
    static constexpr const char* kRunningWarning = "a running command";
    static constexpr const char* kNoEditNote = "Not typed on this device: it came with the workspace.";
    static constexpr const char* kPlaceholder = "Command, e.g. composer test";
    static constexpr const char* kConfirmTitle = "Run a command not typed here?";
    static constexpr const char* kStopTip = "Sends SIGTERM, then SIGKILL after 3 s.";
    static constexpr const char* kNoOutputYet = "No output yet.";
    static constexpr const char* kNoOutput = "No output.";
    static constexpr const char* kSameOutput = "The same output as the run before.";
    // Where lines were cut from either run, only what both kept compares equal.
    static constexpr const char* kSameKeptOutput = "The kept lines are the same as the run before's.";
    static constexpr const char* kCopyTip = "Copy the output.";
    static constexpr const char* kDiffTitle = "Diff with Previous";
    static constexpr const char* kDiffTip = "This run's output against the run before it, line by line.";
    static constexpr const char* kRunCommandTip = "This run's command.";
    static constexpr const char* kNoTargetText =
        "A shell command runs in a repo or folder. Add one to the project first.";

    // "Shell", or "$ " and the first line, " …" when cut.
    static QString title(const std::string& command);
    // The command without white space and line breaks at either end.
    static std::string trimmed(const std::string& command);
    // Head lines, one cut line when lines were cut, tail lines; joined by
    // line feeds, none at the end.
    static QString outputText(const ShellOutput& output);
    static QString cutLinesText(std::int64_t cutLines);
    // "… 12 lines (2.3 MB) cut, the first 32 KB and the last 128 KB are kept …"
    static QString cutNote(std::int64_t cutLines, std::int64_t cutBytes);
    // What a comparison leaves out: the lines cut from either run are not
    // compared, so its counts are of the kept lines alone. None when
    // neither run was cut.
    // "… Only the kept lines are compared: 15,640 lines cut from this run and
    // 15,640 from the run before are not …"
    static std::optional<QString> comparedNote(std::int64_t newerCut, std::int64_t olderCut);
    static QString editNote(const std::optional<ShellEdit>& edit, Clock::WallTime now);
    // "999 ms", "1.0 s", "2 min 5 s".
    static QString durationText(std::int64_t ms);

    enum class Tone { Good, Running, Bad };
    static Tone tone(const ShellStatus& status);
    // "Running", or the state summary with a capital first letter.
    static QString statusWord(const ShellStatus& status);
    // A run's start as this computer's clock reads it, with seconds and
    // without the date, in the user's locale ("3:04:05 PM", "15:04:05").
    static QString startTime(const Timestamp& at);
    // "Run 2 of 3".
    static QString runsMenuLabel(int position, int count);
    // A runs menu item: the start time, the status word and the run's
    // command as a card title gives it ("$ make test"), so runs of
    // different commands can be told apart.
    static QString runsMenuItem(const QString& startTime, const ShellStatus& status);

    // This computer's name for edit stamps, read once per process.
    static const std::string& deviceName();
    // "This Computer" on the program's own box, else "This Box".
    static QString thisPlace(bool ownBox);

    struct TimeoutChoice {
        std::optional<std::int64_t> seconds;  // none: the box's default
        const char* label;
    };
    static const std::vector<TimeoutChoice>& timeoutChoices();
    // "Stopped after 10 min."; a limit of no row as "45 s".
    static QString timeoutTip(const std::optional<std::int64_t>& timeout);
};

}  // namespace tolvan::ui
