#include "TolvanSymbols/packs/ShellFramework.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "TolvanSymbols/grammar/GrammarCache.h"
#include "TolvanSymbols/packs/LanguagePacks.h"

namespace tolvan {
namespace {

constexpr std::array<std::string_view, 13> kStartupNames = {
    "bashrc", "bash_profile", "bash_login", "bash_logout", "bash_aliases", "profile", "zshrc",
    "zshenv", "zprofile",     "zlogin",     "zlogout",     "kshrc",        "mkshrc",
};
constexpr std::array<std::string_view, 8> kShells = {"sh", "bash", "zsh", "ksh", "mksh", "dash", "ash", "bats"};

bool usable(const LanguagePack* pack, const GrammarCache& grammars) {
    return pack != nullptr && pack->isAvailable(grammars);
}

}  // namespace

bool ShellFramework::namesShell(std::string_view head) {
    head = head.substr(0, std::min<std::size_t>(head.size(), 128));
    if (head.size() < 3 || head[0] != '#' || head[1] != '!') return false;
    std::string_view line = head.substr(2);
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
    std::string interpreter = pieces[0].substr(pieces[0].find_last_of('/') == std::string::npos
                                                   ? 0
                                                   : pieces[0].find_last_of('/') + 1);
    if (interpreter == "env") {
        interpreter.clear();
        for (std::size_t i = 1; i < pieces.size(); ++i) {
            if (pieces[i].starts_with("-") || pieces[i].find('=') != std::string::npos) continue;
            interpreter = pieces[i];
            break;
        }
    }
    return std::find(kShells.begin(), kShells.end(), interpreter) != kShells.end();
}

const LanguagePack* ShellFramework::pack(std::string_view path, std::string_view head, const GrammarCache& grammars) {
    if (const LanguagePack* byExtension = LanguagePacks::packForPath(path))
        return usable(byExtension, grammars) ? byExtension : nullptr;
    if (!LanguagePacks::extensionOf(path).empty()) return nullptr;
    const std::size_t slash = path.find_last_of('/');
    std::string name(slash == std::string_view::npos ? path : path.substr(slash + 1));
    for (char& c : name)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (name.starts_with(".")) name.erase(0, 1);
    const bool startup = std::find(kStartupNames.begin(), kStartupNames.end(), name) != kStartupNames.end();
    if (!startup && !namesShell(head)) return nullptr;
    const LanguagePack* shell = LanguagePacks::pack(kShellPackId);
    return usable(shell, grammars) ? shell : nullptr;
}

const LanguagePack* ShellFramework::pack(std::string_view path, std::string_view head) {
    return pack(path, head, GrammarCache::shared());
}

}  // namespace tolvan
