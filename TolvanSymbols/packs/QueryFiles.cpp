/*
 * Turns the query names of a manifest entry into two joined texts, one for tags and one for extra
 * queries. texts() splits each name into pack and file, queryFile() reads it, and failures on the
 * way become empty text, so callers get no error to handle.
 */
#include "TolvanSymbols/packs/QueryFiles.h"

#include <vector>

#include "TolvanCore/io/AtomicFile.h"
#include "TolvanSymbols/packs/PackManifestEntry.h"
#include "TolvanSymbols/packs/SymbolResources.h"

namespace tolvan {
namespace {

// 4 * 2^20 = 4194304 bytes, the limit handed to each file read.
constexpr std::size_t kMaxQueryBytes = 4u << 20;

// Checks the structure: the lead byte gives the length, and the bytes after it must have the form
// 10xxxxxx. E2 82 AC passes as one sequence of 3; cut after 82 it fails, because 0 + 3 exceeds the
// size 2.
bool isUtf8(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto b = static_cast<unsigned char>(text[i]);
        std::size_t length = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
        if (length == 0 || i + length > text.size()) return false;
        for (std::size_t k = 1; k < length; ++k)
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
        i += length;
    }
    return true;
}

std::vector<std::string> nonEmptyPieces(const std::string& name) {
    std::vector<std::string> pieces;
    std::string piece;
    for (char c : name) {
        if (c == '/') {
            if (!piece.empty()) pieces.push_back(std::move(piece));
            // A moved-from string has no specified content, so it is cleared before the next piece
            // is gathered.
            piece.clear();
        } else {
            piece += c;
        }
    }
    if (!piece.empty()) pieces.push_back(std::move(piece));
    return pieces;
}

bool endsWithExtra(const std::string& name) {
    constexpr std::string_view suffix = "/extra";
    return name.size() >= suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0;
}

}  // namespace

QueryFiles::QueryFiles(std::optional<std::filesystem::path> bundle, std::ostream& log)
    : bundle_(std::move(bundle)), log_(log) {}

std::string QueryFiles::queryFile(const std::string& pack, const std::string& name) const {
    if (!bundle_) {
        // exchange sets the flag as it tests it, so the missing folder is logged once per object
        // and not once per query.
        if (!std::exchange(warned_, true))
            log_ << "tolvand: no folder " << SymbolResources::kBundleName
                 << " with tags queries found; packs find no symbols\n";
        return "";
    }
    std::optional<std::string> text;
    try {
        text = readFileIfExists(*bundle_ / "queries" / pack / (name + ".scm"), kMaxQueryBytes);
    } catch (const std::exception&) {
        return "";
    }
    if (!text || !isUtf8(*text)) return "";
    return *text;
}

QueryTexts QueryFiles::texts(const PackManifestEntry& entry) const {
    std::vector<std::string> tags;
    std::vector<std::string> extra;
    bool hasExtra = false;
    for (const std::string& name : entry.queries) {
        const std::vector<std::string> pieces = nonEmptyPieces(name);
        // A name that does not have exactly two pieces reads nothing, yet its empty text still
        // takes a place in the list.
        std::string text = pieces.size() == 2 ? queryFile(pieces[0], pieces[1]) : std::string();
        if (endsWithExtra(name)) {
            hasExtra = true;
            extra.push_back(std::move(text));
        } else {
            tags.push_back(std::move(text));
        }
    }
    // Empty texts keep their separator: "A", "" and "B" join to "A", two newlines, "B".
    auto join = [](const std::vector<std::string>& texts) {
        std::string joined;
        for (std::size_t i = 0; i < texts.size(); ++i) {
            if (i > 0) joined += '\n';
            joined += texts[i];
        }
        return joined;
    };
    QueryTexts result;
    result.tags = join(tags);
    // An entry that names an extra query gets a text even if its file could not be read; only one
    // that names none leaves this absent.
    if (hasExtra) result.extra = join(extra);
    return result;
}

}  // namespace tolvan
