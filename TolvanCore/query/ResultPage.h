#pragma once
// A window of the rows the box buffers for one run, with the run's state.
// Cells travel as text (null for SQL NULL); a shortened cell is listed in
// `clipped` and fetched whole as a CellValue.

#include <cstdint>
#include <optional>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "TolvanCore/json/Uuid.h"
#include "TolvanCore/query/CellRef.h"
#include "TolvanCore/query/QueryResult.h"
#include "TolvanCore/query/ResultState.h"
#include "TolvanCore/query/WritePreview.h"

namespace tolvan {

struct ResultPage {
    Uuid resultID;
    std::vector<QueryResult::Column> columns;
    std::int64_t offset = 0;  // of rows[0], counted over the whole result
    std::vector<QueryResult::Row> rows;
    std::vector<CellRef> clipped;
    std::int64_t bufferedRows = 0;
    ResultState state;
    std::optional<WritePreview> preview;  // only for a preview whose run is no longer running
    bool operator==(const ResultPage&) const = default;
};

void to_json(nlohmann::json& j, const ResultPage& v);
void from_json(const nlohmann::json& j, ResultPage& v);

}  // namespace tolvan
