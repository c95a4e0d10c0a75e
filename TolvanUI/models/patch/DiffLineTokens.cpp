/*
 * Sizes a token list for each line of each hunk, then walks the lines in diff order and feeds each
 * to the highlighter of the side or sides that hold it. What a line leaves open reaches the next
 * line of that side, even across a hunk border.
 */
#include "TolvanUI/models/patch/DiffLineTokens.h"

#include "TolvanCore/highlight/Highlighter.h"
#include "TolvanCore/text/SyntaxLanguage.h"
#include "TolvanCore/text/Utf16.h"

namespace tolvan::ui {

std::vector<std::vector<std::vector<SyntaxToken>>> diffLineTokens(const GitFileDiff& file) {
    std::vector<std::vector<std::vector<SyntaxToken>>> out(file.hunks.size());
    for (std::size_t h = 0; h < file.hunks.size(); ++h) out[h].resize(file.hunks[h].lines.size());
    const SyntaxLanguage language = syntaxLanguageForFileName(file.path);
    // The lists are already sized here, so a caller can index [hunk][line] for a plain file too.
    if (language == SyntaxLanguage::Plain) return out;

    Highlighter oldSide(language);
    Highlighter newSide(language);
    std::vector<SyntaxToken> dropped;
    std::u16string text;
    for (std::size_t h = 0; h < file.hunks.size(); ++h) {
        const auto& lines = file.hunks[h].lines;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            text = utf16FromUtf8(lines[i].text);
            switch (lines[i].kind) {
                case GitDiffLine::Kind::Context:
                    // Both versions hold the line: the old side only steps its state.
                    oldSide.tokens(text, dropped);
                    newSide.tokens(text, out[h][i]);
                    break;
                case GitDiffLine::Kind::Added: newSide.tokens(text, out[h][i]); break;
                case GitDiffLine::Kind::Removed: oldSide.tokens(text, out[h][i]); break;
            }
        }
    }
    return out;
}

}  // namespace tolvan::ui
