#pragma once
// Chooses the pack of a source file: by its extension, or for a file without
// one the shell pack when the file is a shell start-up file or its first line
// runs a shell. Pure; thread-safe.

#include <string_view>

namespace tolvan {

class GrammarCache;
struct LanguagePack;

class ShellFramework {
public:
    static constexpr std::string_view kShellPackId = "bash";

    // `head`: the file's first bytes (only the first 128 are read).
    static const LanguagePack* pack(std::string_view path, std::string_view head, const GrammarCache& grammars);
    static const LanguagePack* pack(std::string_view path, std::string_view head);
    // The first line is "#!" running sh, bash, zsh, ksh, mksh, dash, ash or bats (also through env).
    static bool namesShell(std::string_view head);
};

}  // namespace tolvan
