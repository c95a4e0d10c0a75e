#pragma once
// The staged change of one grid cell: a new text (none is SQL NULL) or the
// column's default. A plain value; safe to copy between threads.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace tolvan {

struct CellEdit {
    enum class Kind : std::uint8_t { Value, Default };

    Kind kind = Kind::Value;
    std::optional<std::string> text;  // Value only; none sets SQL NULL. Always none for Default.

    static CellEdit value(std::optional<std::string> text) { return CellEdit{Kind::Value, std::move(text)}; }
    static CellEdit null() { return CellEdit{Kind::Value, std::nullopt}; }
    static CellEdit defaultValue() { return CellEdit{Kind::Default, std::nullopt}; }

    bool isDefault() const { return kind == Kind::Default; }

    // value(none), value("") and default are three different edits.
    bool operator==(const CellEdit&) const = default;
};

}  // namespace tolvan

template <>
struct std::hash<tolvan::CellEdit> {
    std::size_t operator()(const tolvan::CellEdit& e) const noexcept {
        const std::size_t text = e.text ? std::hash<std::string>{}(*e.text) : 0x9e3779b9u;
        return text * 31 + static_cast<std::size_t>(e.kind) + (e.text ? 2 : 0);
    }
};
