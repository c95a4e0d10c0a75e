#pragma once
// Helpers the language tests share: a check that a pack's grammar still has
// every node type, token and field a resolver reads (a grammar update that
// renames one must fail a test rather than silently resolve nothing), and
// text repeated to build files of one deep construct.

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>

#include <gtest/gtest.h>

#include <tree_sitter/api.h>

#include "TolvanSymbols/packs/LanguagePacks.h"
#include "TolvanSymbols/syntax/CompiledPack.h"

namespace tolvan::testing {

// `types` are named node types, `tokens` anonymous ones ("->", "return").
inline void expectGrammarNames(const std::string& packId, std::initializer_list<const char*> types,
                               std::initializer_list<const char*> fields,
                               std::initializer_list<const char*> tokens = {}) {
    const auto compiled = CompiledPack::compiled(*LanguagePacks::pack(packId));
    ASSERT_NE(compiled, nullptr);
    const TSLanguage* language = compiled->language();
    for (const char* type : types) {
        SCOPED_TRACE(type);
        EXPECT_NE(ts_language_symbol_for_name(language, type, static_cast<std::uint32_t>(std::strlen(type)), true), 0);
    }
    for (const char* token : tokens) {
        SCOPED_TRACE(token);
        EXPECT_NE(ts_language_symbol_for_name(language, token, static_cast<std::uint32_t>(std::strlen(token)), false),
                  0);
    }
    for (const char* field : fields) {
        SCOPED_TRACE(field);
        EXPECT_NE(ts_language_field_id_for_name(language, field, static_cast<std::uint32_t>(std::strlen(field))), 0);
    }
}

// `piece` written `times` times, for files made of one deep construct.
inline std::string repeated(std::string_view piece, int times) {
    std::string out;
    out.reserve(piece.size() * static_cast<std::size_t>(times));
    for (int i = 0; i < times; ++i) out += piece;
    return out;
}

}  // namespace tolvan::testing
