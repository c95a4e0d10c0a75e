// The SQL lexer and the statement splitter of each dialect, on byte text and
// on UTF-16 text as the editor holds it, with a caret and a selection.

#include "TolvanCore/sql/SQLLexer.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "TolvanCore/sql/SQLDialect.h"
#include "TolvanCore/sql/SQLRange.h"
#include "TolvanCore/sql/SQLStatements.h"
#include "tests/fuzz/FuzzInput.h"

namespace {

const tolvan::SQLDialect kLexerDialects[] = {tolvan::SQLDialect::postgres, tolvan::SQLDialect::sqlite,
                                             tolvan::SQLDialect::mysql, tolvan::SQLDialect::mariadb};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    tolvan::fuzz::FuzzInput input(data, size);
    const std::uint8_t choice = input.takeByte();
    const tolvan::SQLDialect dialect = kLexerDialects[choice % 4];
    const std::size_t caretByte = input.takeByte();
    const std::size_t selectionBytes = input.takeByte();
    const std::string_view bytes = input.rest();

    (void)tolvan::SQLLexer::tokenize(bytes, dialect);
    const std::u16string text = (choice & 4) ? tolvan::fuzz::utf16Units(bytes) : tolvan::fuzz::widened(bytes);
    const auto tokens = tolvan::SQLLexer::tokenize(text, dialect);
    for (const auto& token : tokens) {
        if (token.range.location + token.range.length > text.size()) {
            std::fprintf(stderr, "a token reaches past the text\n");
            std::abort();
        }
    }

    const std::size_t caret = text.empty() ? 0 : caretByte * text.size() / 255;
    std::optional<tolvan::SQLRange> selection;
    if (selectionBytes != 0 && caret < text.size())
        selection = tolvan::SQLRange{caret, std::min(selectionBytes, text.size() - caret)};
    (void)tolvan::SQLStatements::statement(text, caret, selection, dialect);

    tolvan::SQLStatements::Index index(dialect);
    index.rebuild(text);
    (void)index.statementRange(text, caret, selection);
    (void)index.statementCount(1000);
    // An edit in the middle of the text, as typing makes one.
    if (!text.empty()) {
        std::u16string edited = text;
        edited.insert(caret, u";");
        index.noteEdit(tolvan::SQLRange{caret, 1}, 1);
        index.update(edited);
        (void)index.statementRange(edited, caret + 1, std::nullopt);
        // Updating in place must give the statements a fresh read gives.
        const tolvan::SQLStatements::Index fresh(edited, dialect);
        if (index.segments() != fresh.segments()) {
            std::fprintf(stderr, "the updated statement index differs from a fresh one\n");
            std::abort();
        }
    }
    return 0;
}
