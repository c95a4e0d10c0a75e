#include "TolvanDaemon/files/GitNames.h"

#include "TolvanCore/text/UnicodeCompare.h"
#include "TolvanCore/text/Utf16.h"

namespace tolvan {
namespace {

// Format characters that some file systems drop when they compare names, so
// ".g\u200Dit" opens ".git" there.
bool isIgnorableFormat(char32_t c) {
    return (c >= 0x200C && c <= 0x200F) || (c >= 0x202A && c <= 0x202E) || (c >= 0x206A && c <= 0x206F) || c == 0xFEFF;
}

// The code point at `i` of valid or invalid UTF-8 and its length; invalid
// bytes count as one unknown character of one byte.
std::pair<char32_t, std::size_t> decodeAt(std::string_view s, std::size_t i) {
    const auto b = static_cast<unsigned char>(s[i]);
    if (b < 0x80) return {b, 1};
    std::size_t n = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
    if (n == 1 || i + n > s.size()) return {0xFFFD, 1};
    char32_t c = b & (0x7F >> n);
    for (std::size_t k = 1; k < n; ++k) {
        const auto cont = static_cast<unsigned char>(s[i + k]);
        if ((cont & 0xC0) != 0x80) return {0xFFFD, 1};
        c = (c << 6) | (cont & 0x3F);
    }
    return {c, n};
}

// The same test for a name of ASCII bytes only, which has no format
// characters and is its own canonical form: a walk asks it of every entry.
bool isAsciiDotGit(std::string_view name) {
    while (!name.empty() && (name.back() == '.' || name.back() == ' ')) name.remove_suffix(1);
    if (name.size() != 4 && name.size() != 5) return false;
    char folded[5];
    for (std::size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        folded[i] = c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
    }
    const std::string_view text(folded, name.size());
    return text == ".git" || text == "git~1";
}

}  // namespace

bool isDotGit(std::string_view name) {
    if (name.size() < 4) return false;
    bool ascii = true;
    for (const char c : name) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
    if (ascii) return isAsciiDotGit(name);
    std::string visible;
    visible.reserve(name.size());
    for (std::size_t i = 0; i < name.size();) {
        const auto [c, n] = decodeAt(name, i);
        if (!isIgnorableFormat(c)) visible.append(name.substr(i, n));
        i += n;
    }
    std::string folded = lowercased(canonicalForm(visible));
    while (!folded.empty() && (folded.back() == '.' || folded.back() == ' ')) folded.pop_back();
    return folded == ".git" || folded == "git~1";
}

bool hasGitComponent(std::string_view path) {
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        if (end > start && isDotGit(path.substr(start, end - start))) return true;
        start = end + 1;
    }
    return false;
}

std::string_view baseRootId(std::string_view rootId) {
    const auto cut = rootId.find("--");
    return cut == std::string_view::npos ? rootId : rootId.substr(0, cut);
}

}  // namespace tolvan
