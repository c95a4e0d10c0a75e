#include "TolvanSymbols/lang/typescript/TSDeclarationMaps.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>

#include <nlohmann/json.hpp>

#include "TolvanCore/text/Base64Digit.h"
#include "TolvanCore/text/Utf16.h"
#include "TolvanSymbols/lang/typescript/TSPaths.h"

namespace tolvan::TSDeclarationMaps {
namespace {

namespace fs = std::filesystem;
using FileTime = std::optional<fs::file_time_type>;

// A map or declaration file larger than this is no build output worth
// reading on a question.
constexpr std::uintmax_t kMaxFileBytes = 32u << 20;
// Maps kept at once; past it the cache starts again.
constexpr std::size_t kMaxMaps = 256;

FileTime modified(const fs::path& file) {
    std::error_code error;
    const auto time = fs::last_write_time(file, error);
    if (error) return std::nullopt;
    return time;
}

std::optional<std::string> smallFile(const fs::path& file) {
    std::error_code error;
    const std::uintmax_t size = fs::file_size(file, error);
    if (error || size > kMaxFileBytes) return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

std::string folderOf(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash));
}

// The root-relative file a map's source names from `base` (the map's folder
// with its sourceRoot), when that file exists inside the root: a URL, an
// absolute path, a path that climbs out of the root, node_modules, or a link
// that leads out of the root is never followed.
std::optional<std::string> sourceInside(const fs::path& root, const std::string& base, std::string_view source) {
    if (source.empty() || source.starts_with("/") || source.find(':') != std::string_view::npos ||
        source.find('\\') != std::string_view::npos)
        return std::nullopt;
    const std::string relative = TSPaths::normalize(base + "/" + std::string(source));
    if (relative.empty() || relative == ".." || relative.starts_with("../") ||
        ("/" + relative + "/").find("/node_modules/") != std::string::npos)
        return std::nullopt;
    std::error_code error;
    const fs::path rootReal = fs::canonical(root, error);
    if (error) return std::nullopt;
    const fs::path real = fs::canonical(root / relative, error);
    if (error || !fs::is_regular_file(real, error)) return std::nullopt;
    const std::string rootText = rootReal.string();
    const std::string realText = real.string();
    if (!realText.starts_with(rootText + "/")) return std::nullopt;
    return relative;
}

// One declaration file's map, read with the file it maps.
struct ReadMap {
    FileTime map;
    FileTime declarations;
    std::vector<std::optional<std::string>> sources;  // inside the root, or none
    std::vector<std::vector<Segment>> lines;
    std::vector<std::string> declarationLines;
};

std::shared_ptr<const ReadMap> readMap(const fs::path& root, const std::string& file, FileTime mapTime,
                                       FileTime declarationsTime) {
    const auto bytes = smallFile(root / (file + ".map"));
    const auto declarations = smallFile(root / file);
    if (!bytes || !declarations) return nullptr;
    const nlohmann::json json = nlohmann::json::parse(*bytes, nullptr, false);
    if (json.is_discarded() || !json.is_object()) return nullptr;
    const auto version = json.find("version");
    const auto sources = json.find("sources");
    const auto mappings = json.find("mappings");
    if (version == json.end() || *version != 3 || sources == json.end() || !sources->is_array()) return nullptr;
    auto read = std::make_shared<ReadMap>();
    read->map = mapTime;
    read->declarations = declarationsTime;
    std::string base = folderOf(file);
    if (const auto sourceRoot = json.find("sourceRoot"); sourceRoot != json.end() && sourceRoot->is_string()) {
        const std::string written = sourceRoot->get<std::string>();
        if (written.starts_with("/") || written.find(':') != std::string::npos) return nullptr;
        base += "/" + written;
    }
    for (const auto& source : *sources)
        read->sources.push_back(source.is_string() ? sourceInside(root, base, source.get<std::string>())
                                                   : std::nullopt);
    // Without mappings, or with malformed ones, the map still names its
    // sources, but no declaration in the file is placed in them.
    if (mappings != json.end() && mappings->is_string())
        if (auto lines = decode(mappings->get<std::string>())) read->lines = std::move(*lines);
    std::istringstream text(*declarations);
    for (std::string line; std::getline(text, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        read->declarationLines.push_back(std::move(line));
    }
    return read;
}

class MapCache {
public:
    static MapCache& shared() {
        static MapCache* cache = new MapCache();
        return *cache;
    }

    // The map of the root-relative declaration file, read again when it or
    // the file changes; none when either is missing or the map is malformed.
    std::shared_ptr<const ReadMap> map(const std::string& root, const std::string& file) {
        const fs::path rootPath(root);
        const FileTime mapTime = modified(rootPath / (file + ".map"));
        const FileTime declarationsTime = modified(rootPath / file);
        if (!mapTime || !declarationsTime) return nullptr;
        const std::string key = root + "\n" + file;
        {
            const std::lock_guard lock(mutex_);
            if (const auto it = maps_.find(key);
                it != maps_.end() && it->second.first == mapTime && it->second.second.first == declarationsTime)
                return it->second.second.second;
        }
        // Read without the lock: a large map must not hold up other files' questions.
        std::shared_ptr<const ReadMap> read = readMap(rootPath, file, mapTime, declarationsTime);
        const std::lock_guard lock(mutex_);
        if (maps_.size() >= kMaxMaps) maps_.clear();
        maps_[key] = {mapTime, {declarationsTime, read}};
        return read;
    }

private:
    std::mutex mutex_;
    // guarded by mutex_
    std::map<std::string, std::pair<FileTime, std::pair<FileTime, std::shared_ptr<const ReadMap>>>> maps_;
};

bool isNameCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '$' ||
           static_cast<unsigned char>(c) >= 0x80;
}

// The UTF-16 column of `name` as a whole word on `line`, else of the line's
// first letter that is no blank.
std::int64_t nameColumn(const std::string& line, std::string_view name) {
    for (std::size_t at = name.empty() ? std::string::npos : line.find(name); at != std::string::npos;
         at = line.find(name, at + 1)) {
        const bool startsWord = at == 0 || !isNameCharacter(line[at - 1]);
        const bool endsWord = at + name.size() >= line.size() || !isNameCharacter(line[at + name.size()]);
        if (startsWord && endsWord) return static_cast<std::int64_t>(utf16Offset(line, at));
    }
    const std::size_t first = line.find_first_not_of(" \t");
    return first == std::string::npos ? 0 : static_cast<std::int64_t>(utf16Offset(line, first));
}

}  // namespace

std::optional<std::vector<std::vector<Segment>>> decode(std::string_view mappings) {
    std::vector<std::vector<Segment>> lines(1);
    // Every field but the generated column is relative to the segment before,
    // across lines; the generated column starts again on each line.
    std::int64_t source = 0;
    std::int64_t sourceLine = 0;
    std::int64_t sourceColumn = 0;
    std::int64_t column = 0;
    std::int64_t fields[5];
    int count = 0;
    std::int64_t value = 0;
    int shift = 0;
    bool inValue = false;
    const auto endSegment = [&]() -> bool {
        if (inValue) return false;  // a value cut short
        if (count == 0) return true;
        if (count != 1 && count != 4 && count != 5) return false;
        column += fields[0];
        if (column < 0) return false;
        if (count >= 4) {
            source += fields[1];
            sourceLine += fields[2];
            sourceColumn += fields[3];
            if (source < 0 || sourceLine < 0 || sourceColumn < 0) return false;
            lines.back().push_back(Segment{column, source, sourceLine, sourceColumn});
        }
        count = 0;
        return true;
    };
    for (const char c : mappings) {
        if (c == ',' || c == ';') {
            if (!endSegment()) return std::nullopt;
            if (c == ';') {
                std::stable_sort(lines.back().begin(), lines.back().end(),
                                 [](const Segment& a, const Segment& b) { return a.column < b.column; });
                lines.emplace_back();
                column = 0;
            }
            continue;
        }
        const int digit = base64DigitValue(c);
        if (digit < 0 || count == 5 || shift > 30) return std::nullopt;
        value += static_cast<std::int64_t>(digit & 31) << shift;
        if (digit & 32) {
            shift += 5;
            inValue = true;
            continue;
        }
        fields[count++] = (value & 1) ? -(value >> 1) : value >> 1;
        value = 0;
        shift = 0;
        inValue = false;
    }
    if (!endSegment()) return std::nullopt;
    std::stable_sort(lines.back().begin(), lines.back().end(),
                     [](const Segment& a, const Segment& b) { return a.column < b.column; });
    return lines;
}

bool isDeclarationFile(std::string_view file) {
    return file.ends_with(".d.ts") || file.ends_with(".d.mts") || file.ends_with(".d.cts");
}

std::optional<std::string> firstSource(const std::string& root, const std::string& file) {
    if (root.empty() || !isDeclarationFile(file)) return std::nullopt;
    const std::shared_ptr<const ReadMap> map = MapCache::shared().map(root, file);
    if (!map || map->sources.empty()) return std::nullopt;
    return map->sources.front();
}

std::optional<Definition> inSource(const std::string& root, const Definition& row) {
    if (root.empty() || !isDeclarationFile(row.path) || row.line < 1) return std::nullopt;
    const std::shared_ptr<const ReadMap> map = MapCache::shared().map(root, row.path);
    if (!map || static_cast<std::size_t>(row.line) > map->declarationLines.size()) return std::nullopt;
    const auto line = static_cast<std::size_t>(row.line - 1);
    const std::int64_t column = nameColumn(map->declarationLines[line], row.name);
    // The mapping at the position, else the next one after it, as the
    // language's server maps a declaration file's position to its source.
    const Segment* found = nullptr;
    for (std::size_t at = line; at < map->lines.size() && !found; ++at)
        for (const Segment& segment : map->lines[at])
            if (at > line || segment.column >= column) {
                found = &segment;
                break;
            }
    if (!found || found->source >= static_cast<std::int64_t>(map->sources.size())) return std::nullopt;
    const std::optional<std::string>& source = map->sources[static_cast<std::size_t>(found->source)];
    if (!source) return std::nullopt;
    return Definition{*source, found->sourceLine + 1, row.name};
}

}  // namespace tolvan::TSDeclarationMaps
