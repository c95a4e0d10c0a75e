/*
 * Decides from a path and the first bytes of a file which pack reads it, and lists the framework
 * files a script sees without sourcing them. The extension is asked first; only a file without one
 * is judged by its name and then by its "#!" line. isShellCandidate() is the cheaper question,
 * answered from the path alone, so a file it accepts may still get no pack.
 */
#include "TolvanSymbols/packs/ShellFramework.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "TolvanSymbols/grammar/GrammarCache.h"
#include "TolvanSymbols/packs/LanguagePacks.h"
#include "TolvanSymbols/packs/PackRow.h"
#include "TolvanSymbols/resolve/SymbolWorld.h"

namespace tolvan {
namespace {

// Lower case and without the leading dot, the form startupName() produces; an entry written
// otherwise would never match.
constexpr std::array<std::string_view, 13> kStartupNames = {
    "bashrc", "bash_profile", "bash_login", "bash_logout", "bash_aliases", "profile", "zshrc",
    "zshenv", "zprofile",     "zlogin",     "zlogout",     "kshrc",        "mkshrc",
};

// Compared with the folder names as they stand, so "Scripts" does not match.
constexpr std::array<std::string_view, 5> kScriptFolderNames = {"bin", "sbin", "libexec", "script", "scripts"};

// The last path part, folded in ASCII only and with one leading dot removed: "home/.Bashrc" gives
// "bashrc".
std::string startupName(std::string_view path) {
    const std::size_t slash = path.find_last_of('/');
    std::string name(slash == std::string_view::npos ? path : path.substr(slash + 1));
    for (char& c : name)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (name.starts_with(".")) name.erase(0, 1);
    return name;
}

std::string lowerExtension(std::string_view path) {
    const std::size_t slash = path.find_last_of('/');
    const std::size_t dot = path.find_last_of('.');
    // A dot before the last slash belongs to a folder: "conf.d/run" has no extension.
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) return {};
    std::string ext(path.substr(dot + 1));
    for (char& c : ext)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return ext;
}

// Both namesShell() and scriptPack() go through this row, so the programs recognised and the pack
// returned belong together.
const PackRow* scriptRow() {
    for (const PackRow& row : PackRow::all())
        if (row.interpreters.size() != 0) return &row;
    return nullptr;
}

bool usable(const LanguagePack* pack, const GrammarCache& grammars) {
    return pack != nullptr && pack->isAvailable(grammars);
}

}  // namespace

bool ShellFramework::namesShell(std::string_view head) {
    head = head.substr(0, std::min<std::size_t>(head.size(), 128));
    if (head.size() < 3 || head[0] != '#' || head[1] != '!') return false;
    std::string_view line = head.substr(2);
    // npos is the largest value, so min picks whichever line end comes first, and substr takes the
    // whole rest when there is neither.
    line = line.substr(0, std::min(line.find('\r'), line.find('\n')));
    std::vector<std::string> pieces;
    std::string piece;
    for (char c : line) {
        if (c == ' ' || c == '\t') {
            if (!piece.empty()) pieces.push_back(std::move(piece));
            piece.clear();
        } else {
            piece += c;
        }
    }
    if (!piece.empty()) pieces.push_back(std::move(piece));
    if (pieces.empty()) return false;
    // Only the program's own name counts: "/usr/bin/bash" gives "bash".
    std::string interpreter =
        pieces[0].substr(pieces[0].find_last_of('/') == std::string::npos ? 0 : pieces[0].find_last_of('/') + 1);
    // Options and assignments after env are passed over: in "#!/usr/bin/env -S A=1 bash -e" the
    // pieces "-S" and "A=1" are skipped and "bash" is taken. If nothing is left, the name stays
    // empty.
    if (interpreter == "env") {
        interpreter.clear();
        for (std::size_t i = 1; i < pieces.size(); ++i) {
            if (pieces[i].starts_with("-") || pieces[i].find('=') != std::string::npos) continue;
            interpreter = pieces[i];
            break;
        }
    }
    const PackRow* row = scriptRow();
    return row != nullptr &&
           std::find(row->interpreters.begin(), row->interpreters.end(), interpreter) != row->interpreters.end();
}

const LanguagePack* ShellFramework::scriptPack() {
    const PackRow* row = scriptRow();
    return row != nullptr ? LanguagePacks::pack(row->id) : nullptr;
}

const LanguagePack* ShellFramework::pack(std::string_view path, std::string_view head, const GrammarCache& grammars) {
    // A known extension settles the matter: when its pack is not available the answer is null, and
    // the "#!" line is not tried.
    if (const LanguagePack* byExtension = LanguagePacks::packForPath(path))
        return usable(byExtension, grammars) ? byExtension : nullptr;
    // An extension no pack claims also ends the search, even if the file starts with "#!".
    if (!LanguagePacks::extensionOf(path).empty()) return nullptr;
    const std::size_t slash = path.find_last_of('/');
    std::string name(slash == std::string_view::npos ? path : path.substr(slash + 1));
    for (char& c : name)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (name.starts_with(".")) name.erase(0, 1);
    const bool startup = std::find(kStartupNames.begin(), kStartupNames.end(), name) != kStartupNames.end();
    if (!startup && !namesShell(head)) return nullptr;
    const LanguagePack* script = scriptPack();
    return usable(script, grammars) ? script : nullptr;
}

const LanguagePack* ShellFramework::pack(std::string_view path, std::string_view head) {
    return pack(path, head, GrammarCache::shared());
}

bool ShellFramework::isShellCandidate(std::string_view path) {
    if (!LanguagePacks::extensionOf(path).empty()) return false;
    const std::string name = startupName(path);
    if (std::find(kStartupNames.begin(), kStartupNames.end(), name) != kStartupNames.end()) return true;
    // Looks at each folder of the path in turn: "tools/bin/run" matches at "bin", while a file
    // itself named "bin" does not, as no slash follows it.
    std::size_t start = 0;
    while (start < path.size()) {
        const std::size_t slash = path.find('/', start);
        if (slash == std::string_view::npos) break;  // the last part is the file itself
        const std::string_view part = path.substr(start, slash - start);
        if (std::find(kScriptFolderNames.begin(), kScriptFolderNames.end(), part) != kScriptFolderNames.end())
            return true;
        start = slash + 1;
    }
    return false;
}

const std::vector<ShellFramework::Description>& ShellFramework::all() {
    static const std::vector<Description> table = {
        {"oh-my-zsh", "oh-my-zsh.sh", {"oh-my-zsh.sh", "plugins/", "themes/", "custom/", "lib/"}, "lib", {"zsh"}}};
    return table;
}

// Each marker file found gives a possible root. With the marker "z/oh-my-zsh.sh" the root is "z/",
// so "z/plugins/git/a" is covered by "plugins/" and sees the files below "z/lib".
std::vector<std::string> ShellFramework::frameworkFiles(std::string_view path, const SymbolWorld& world,
                                                        const Description& framework) {
    std::vector<std::string> files;
    for (const std::string& marker : world.pathsNamed(framework.marker)) {
        const std::size_t slash = marker.find_last_of('/');
        // The root keeps its slash, so "z/" does not take in "z2/a". A marker at the top gives an
        // empty root, which every path starts with.
        const std::string root = slash == std::string::npos ? std::string() : marker.substr(0, slash + 1);
        if (!path.starts_with(root)) continue;
        const std::string_view relative = path.substr(root.size());
        const bool covered = std::any_of(
            framework.scope.begin(), framework.scope.end(),
            [relative](const std::string& s) { return s.ends_with('/') ? relative.starts_with(s) : relative == s; });
        if (!covered) continue;
        const std::string folder = root + framework.folder;
        for (const DeclaredType& d : world.types("(sh dir) " + folder)) {
            // The slash after the folder keeps out a neighbour such as "lib2". The search in files
            // is needed because several declarations, or several markers, can lead to the same
            // module.
            const std::string& module = d.facts.module;
            if (module.starts_with(folder + "/") && framework.extensions.contains(lowerExtension(module)) &&
                std::find(files.begin(), files.end(), module) == files.end())
                files.push_back(module);
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

}  // namespace tolvan
