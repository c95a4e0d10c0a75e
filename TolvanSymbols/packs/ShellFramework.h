#pragma once
// Chooses the pack of a source file: by its extension, or for a file without
// one the pack of #! scripts when the file is a start-up file of the
// interpreters that pack's row lists or its first line runs one of them.
// Also describes script frameworks, folders whose scripts see the functions
// of one of their folders without sourcing them. Pure; thread-safe.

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
    // The pack of #! scripts: the first whose row lists the programs of a
    // "#!" line (PackRow::interpreters); null when no row does.
    static const LanguagePack* scriptPack();

    // `head`: the file's first bytes (only the first 128 are read).
    static const LanguagePack* pack(std::string_view path, std::string_view head, const GrammarCache& grammars);
    static const LanguagePack* pack(std::string_view path, std::string_view head);
    // The first line is "#!" running a program the script pack's row lists (also through env).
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
