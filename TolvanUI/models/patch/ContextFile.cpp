#include "TolvanUI/models/patch/ContextFile.h"

#include "TolvanCore/highlight/Highlighter.h"
#include "TolvanCore/text/SyntaxLanguage.h"
#include "TolvanCore/text/TextLines.h"
#include "TolvanCore/text/Utf16.h"

namespace tolvan::ui {

ContextFile ContextFile::make(std::string_view text, std::string_view path) {
    std::vector<std::u16string> lines = textLines(utf16FromUtf8(text));
    // A final line feed ends the last line; it does not start another.
    if (!lines.empty() && lines.back().empty()) lines.pop_back();

    ContextFile file;
    file.lines.reserve(lines.size());
    file.tokens.resize(lines.size());
    const SyntaxLanguage language = syntaxLanguageForFileName(path);
    if (language != SyntaxLanguage::Plain) {
        // One highlighter for the whole text, so what a line leaves open
        // colours the lines after it.
        Highlighter highlighter(language, {}, SQLDialect::postgres);
        for (std::size_t i = 0; i < lines.size(); ++i) highlighter.tokens(lines[i], file.tokens[i]);
    }
    for (const std::u16string& line : lines) file.lines.push_back(QString::fromStdU16String(line));
    return file;
}

}  // namespace tolvan::ui
