#pragma once
// Chooses the pack of a source file: by its extension, or for a file without
// one the shell pack when the file is a shell start-up file or its first line
// runs a shell. Also describes shell frameworks, folders whose scripts see
// the functions of one of their folders without sourcing them. Pure;
// thread-safe.

#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace tolvan {

class GrammarCache;
class SymbolWorld;
struct LanguagePack;

class ShellFramework {
public:
    static constexpr std::string_view kShellPackId = "bash";

    // `head`: the file's first bytes (only the first 128 are read).
    static const LanguagePack* pack(std::string_view path, std::string_view head, const GrammarCache& grammars);
    static const LanguagePack* pack(std::string_view path, std::string_view head);
    // The first line is "#!" running sh, bash, zsh, ksh, mksh, dash, ash or bats (also through env).
    static bool namesShell(std::string_view head);
    // A path without an extension named like a start-up file, or inside a
    // folder that holds scripts ("bin", "sbin", "libexec", "script", "scripts").
    static bool isShellCandidate(std::string_view path);

    // One framework: the marker file of its root, the files below that root
    // that see it ("dir/" covers a folder), and the folder whose files of the
    // given extensions they see.
    struct Description {
        std::string name;
        std::string marker;
        std::vector<std::string> scope;
        std::string folder;
        std::set<std::string> extensions;
    };
    static const std::vector<Description>& all();
    // The framework files the script at `path` sees, sorted.
    static std::vector<std::string> frameworkFiles(std::string_view path, const SymbolWorld& world,
                                                   const Description& framework);
};

}  // namespace tolvan
