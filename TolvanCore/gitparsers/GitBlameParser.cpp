#include "TolvanCore/gitparsers/GitBlameParser.h"

#include <charconv>
#include <cmath>
#include <unordered_map>

#include "TolvanCore/gitparsers/GitOutputText.h"
#include "TolvanCore/json/Timestamp.h"

namespace tolvan {
namespace {

bool isHex(std::string_view text) {
    for (const char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'))) return false;
    return true;
}

// A header line: the commit's hash (40 hexadecimal digits, 64 in a SHA-256
// repository), its own line number and the final line number.
bool readHeader(std::string_view line, std::string_view& hash, std::int64_t& finalLine) {
    std::string_view parts[3];
    std::size_t count = 0;
    gitText::forEachPiece(line, ' ', [&](std::string_view piece) {
        if (count < 3) parts[count] = piece;
        ++count;
    });
    if (count < 3 || parts[0].size() < 40 || !isHex(parts[0])) return false;
    const auto number = gitText::decimal(parts[2]);
    if (!number) return false;
    hash = parts[0];
    finalLine = *number;
    return true;
}

double secondsOf(std::string_view text) {
    if (text.starts_with('+') && text.size() > 1 && text[1] != '-') text.remove_prefix(1);
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return 0;
    return value;
}

}  // namespace

std::string GitBlameParser::formatTime(double seconds) {
    // Beyond what a date can say (and NaN) reads as the epoch, like a time
    // git did not give.
    constexpr double kLimit = 253402300799.0;  // 9999-12-31T23:59:59Z
    if (!std::isfinite(seconds) || seconds < -kLimit || seconds > kLimit) seconds = 0;
    const auto whole = static_cast<std::int64_t>(std::floor(seconds));
    std::string text = formatTimestamp(Timestamp::fromMillis(whole * 1000));
    // "...:SS.000Z" without its fraction.
    text.erase(text.size() - 5, 4);
    return text;
}

GitBlame GitBlameParser::parse(std::string_view output, std::string ref, std::string path, std::int64_t limit) {
    GitBlame blame;
    blame.ref = std::move(ref);
    blame.path = std::move(path);
    std::unordered_map<std::string, Info> infos;
    Info* current = nullptr;
    std::string_view currentHash;
    std::int64_t currentLine = 0;
    std::int64_t taken = 0;

    std::size_t start = 0;
    while (start <= output.size()) {
        std::size_t lf = output.find('\n', start);
        if (lf == std::string_view::npos) lf = output.size();
        std::string_view line = output.substr(start, lf - start);
        start = lf + 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);

        if (line.starts_with('\t')) {
            if (current == nullptr) continue;
            if (taken >= limit) {
                blame.truncated = true;
                break;
            }
            ++taken;
            GitBlameRun* last = blame.runs.empty() ? nullptr : &blame.runs.back();
            if (last != nullptr && last->hash == currentHash && last->start + last->count == currentLine) {
                ++last->count;
            } else {
                GitBlameRun run;
                run.hash.assign(currentHash);
                run.shortHash.assign(currentHash.substr(0, 8));
                run.author = current->author;
                run.date = formatTime(current->time);
                run.summary = current->summary;
                run.start = currentLine;
                run.count = 1;
                blame.runs.push_back(std::move(run));
            }
            // Every file line has a header of its own.
            current = nullptr;
            continue;
        }
        if (current != nullptr) {
            const std::size_t space = line.find(' ');
            const std::string_view key = line.substr(0, space);
            const std::string_view value =
                space == std::string_view::npos ? std::string_view() : line.substr(space + 1);
            if (key == "author") current->author.assign(value);
            else if (key == "author-time") current->time = secondsOf(value);
            else if (key == "summary") current->summary.assign(value);
            continue;
        }
        std::string_view hash;
        std::int64_t finalLine = 0;
        if (!readHeader(line, hash, finalLine)) continue;
        const auto [found, added] = infos.try_emplace(std::string(hash));
        current = &found->second;
        currentHash = found->first;
        currentLine = finalLine;
    }
    return blame;
}

}  // namespace tolvan
