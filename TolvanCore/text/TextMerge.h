#pragma once
// Line-based three-way merge of two versions of a text edited independently
// from a common base, into clean stretches and conflicts. Lines keep their
// line feeds and are compared byte for byte. Pure; any thread.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

namespace tolvan {

struct TextMerge {
    using Lines = std::vector<std::string>;

    struct Conflict {
        Lines base;
        Lines mine;
        Lines theirs;
        bool operator==(const Conflict&) const = default;
    };

    // Either clean lines or a conflict.
    struct Chunk {
        std::variant<Lines, Conflict> value;

        static Chunk clean(Lines lines) { return Chunk{std::move(lines)}; }
        static Chunk conflict(Conflict c) { return Chunk{std::move(c)}; }
        bool isConflict() const { return std::holds_alternative<Conflict>(value); }
        // The clean lines, or null for a conflict.
        const Lines* cleanLines() const { return std::get_if<Lines>(&value); }
        const Conflict* conflictValue() const { return std::get_if<Conflict>(&value); }
        bool operator==(const Chunk&) const = default;
    };

    struct Result {
        std::vector<Chunk> chunks;  // never two clean chunks in a row, never an empty clean chunk
        bool isClean = true;
        std::optional<std::string> text;  // the merged text when clean
        std::size_t conflictCount = 0;

        Result() : text(std::string()) {}
        explicit Result(std::vector<Chunk> chunks);
        bool operator==(const Result&) const = default;
    };

    // Gives byte-identical lines the same id, in order of first sight.
    struct Interner {
        std::unordered_map<std::string_view, int> ids;
        int id(std::string_view line);
    };

    // Half-open range of line indexes.
    struct LineRange {
        std::size_t lower = 0;
        std::size_t upper = 0;
        bool operator==(const LineRange&) const = default;
    };

    // A stretch of base lines replaced by a stretch of the other version's lines.
    struct Hunk {
        LineRange base;
        LineRange other;
        bool operator==(const Hunk&) const = default;
    };

    static Result merge(std::string_view base, std::string_view mine, std::string_view theirs);
    // Cut after every line feed; a final piece without one is a line too.
    static Lines lines(std::string_view text);
    // The ordered hunks that turn `base` into `other`; consecutive hunks are
    // separated by at least one unchanged line.
    static std::vector<Hunk> hunks(const std::vector<int>& base, const std::vector<int>& other);
};

}  // namespace tolvan
