/*
 * Writes and reads a BrowsePage as a JSON object through one list of keys that both directions
 * share, so a field added to the struct travels only once it is listed here.
 */
#include "TolvanCore/browse/BrowsePage.h"

#include "TolvanCore/json/RecordCoding.h"

namespace tolvan {
namespace {

constexpr auto kBrowsePageFields = [](auto& v, auto& field) {
    field("columns", v.columns);
    field("rows", v.rows);
    field("clipped", v.clipped);
    field("next", v.next);
    field("previous", v.previous);
    field("estimatedRows", v.estimatedRows);
    field("durationMs", v.durationMs);
};

}  // namespace

void to_json(nlohmann::json& j, const BrowsePage& v) { encodeRecord(j, v, kBrowsePageFields); }
void from_json(const nlohmann::json& j, BrowsePage& v) { decodeRecord(j, v, kBrowsePageFields, "BrowsePage"); }

}  // namespace tolvan
