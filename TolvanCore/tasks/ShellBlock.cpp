/*
 * Decides whether a code block is shell and which command text it yields. A block is a transcript
 * when its language says so or when any line has a prompt; then only prompted lines and their
 * continuations are kept, so printed output stays out. Otherwise every line is kept.
 */
#include "TolvanCore/tasks/ShellBlock.h"

#include <vector>

#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include "TolvanCore/text/SyntaxLanguage.h"
#include "TolvanCore/text/UnicodeText.h"

namespace tolvan {
namespace {

// The root locale keeps the result independent of the user's language, such as Turkish with its
// own lower case of I.
std::string lowerUnicode(const std::string& text) {
    std::string out;
    icu::UnicodeString::fromUTF8(text).toLower(icu::Locale::getRoot()).toUTF8String(out);
    return out;
}

}  // namespace

bool ShellBlock::isShell(const std::optional<std::string>& language) {
    return language && codeFenceRun(lowerUnicode(*language)) != CodeFenceRun::None;
}

std::optional<std::string> ShellBlock::promptedCommand(std::string_view line) {
    std::size_t i = 0;
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    const std::string_view rest = line.substr(i);
    // The space is required, so a line starting with `$HOME` is not taken for a prompt.
    if (rest.substr(0, 2) != "$ " && rest.substr(0, 2) != "% ") return std::nullopt;
    const std::string_view command = rest.substr(2);
    if (command.find_first_not_of(" \t") == std::string_view::npos) return std::nullopt;
    return std::string(command);
}

std::optional<std::string> ShellBlock::command(std::string_view code, const std::optional<std::string>& language) {
    std::vector<std::string> lines(1);
    for (std::size_t i = 0; i < code.size(); ++i) {
        // Drops a carriage return only before a line feed; a lone one stays in the text.
        if (code[i] == '\r' && i + 1 < code.size() && code[i + 1] == '\n') continue;
        if (code[i] == '\n') {
            lines.emplace_back();
        } else {
            lines.back() += code[i];
        }
    }
    bool transcript = language && codeFenceRun(lowerUnicode(*language)) == CodeFenceRun::Transcript;
    for (std::size_t i = 0; !transcript && i < lines.size(); ++i) transcript = promptedCommand(lines[i]).has_value();

    std::string joined;
    const auto take = [&](std::string_view text, bool first) {
        if (!first) joined += '\n';
        joined += text;
    };
    if (!transcript) {
        for (std::size_t i = 0; i < lines.size(); ++i) take(lines[i], i == 0);
    } else {
        bool continued = false;
        bool first = true;
        for (const std::string& line : lines) {
            std::optional<std::string> taken;
            if (continued) {
                // A continuation line carries no prompt, so it is taken whole, with its indent.
                taken = line;
            } else {
                taken = promptedCommand(line);
            }
            if (!taken) continue;
            take(*taken, first);
            first = false;
            // Reached only for taken lines, so output that ends in a backslash does not pull in
            // the line after it.
            continued = !line.empty() && line.back() == '\\';
        }
    }
    const std::string_view trimmed = trimWhitespaceAndLineEnds(joined);
    if (trimmed.empty()) return std::nullopt;
    return std::string(trimmed);
}

}  // namespace tolvan
