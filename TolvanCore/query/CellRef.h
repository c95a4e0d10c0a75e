#pragma once
// A cell that a page carries shortened: where it is and its full length in
// UTF-8 bytes. The whole text is fetched as a CellValue.

#include <cstdint>

#include <nlohmann/json_fwd.hpp>

namespace tolvan {

struct CellRef {
    std::int64_t row = 0;     // over the whole result for query pages; within the page for browse pages
    std::int64_t column = 0;  // from 0
    std::int64_t length = 0;  // the full text's UTF-8 bytes
    bool operator==(const CellRef&) const = default;
};

void to_json(nlohmann::json& j, const CellRef& v);
void from_json(const nlohmann::json& j, CellRef& v);

}  // namespace tolvan
