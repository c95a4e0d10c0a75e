#pragma once
// What a file card's body says: the status line, the disk-change bar's
// texts from longest to shortest, the read-only note and the language
// names. Pure functions of the card's model; GUI thread only (they read it).

#include <array>

#include <QString>

#include "TolvanCore/text/SyntaxLanguage.h"

namespace tolvan::ui {

class FileCardModel;

class FileCardTexts {
public:
    static constexpr const char* kLimitText = "1M";
    static constexpr const char* kReadOnlyDirty =
        "Read-only here: unsaved changes from the computer, save them there. File edits from other devices are "
        "off for this project.";
    static constexpr const char* kReadOnly =
        "Read-only here: file edits from other devices are off for this project. Turn them on on the computer, "
        "in Settings → Projects.";
    static constexpr const char* kTooLarge = "Over 2 MB, not opened here.";
    static constexpr const char* kBinary = "Binary file, not shown.";

    // Size, picture size (when `pixels` is given), date and language.
    static QString status(const FileCardModel& file, std::optional<std::pair<int, int>> pixels);
    static QString highlightNote();
    static QString highlightHelp();
    // Longest first; the view shows the first that fits.
    static std::array<QString, 3> diskBar(const FileCardModel& file);
    static QString conflicts(std::size_t count);
    static QString languageName(SyntaxLanguage language);
    // What the status line calls the file: its language, except for kinds
    // coloured with another language's rules or none (Markdown, SVG, XML).
    static QString kindName(SyntaxLanguage language, const std::string& path);
    // "Zero bytes", "12 bytes", "4.1 kB", ...: decimal units as files are measured.
    static QString byteCount(std::int64_t bytes);
};

}  // namespace tolvan::ui
