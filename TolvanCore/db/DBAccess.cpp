/*
 * Maps write-access levels to text through three tables: one for stored and parsed names, two for
 * display. The JSON functions and the raw-text functions share the first table, so both use the
 * same words, while only JSON decoding supplies a fallback.
 */
#include "TolvanCore/db/DBAccess.h"

#include "TolvanCore/json/RecordCoding.h"

namespace tolvan {
namespace {

// These words are the JSON form; changing one makes data already written with it decode as
// ReadOnly.
constexpr EnumName<DBAccess> kAccessNames[] = {
    {DBAccess::ReadOnly, "readOnly"},
    {DBAccess::Preview, "preview"},
    {DBAccess::Direct, "direct"},
};

constexpr EnumName<DBAccess> kLabels[] = {
    {DBAccess::ReadOnly, "read-only"},
    {DBAccess::Preview, "preview first"},
    {DBAccess::Direct, "direct"},
};

constexpr EnumName<DBAccess> kTitles[] = {
    {DBAccess::ReadOnly, "Read-only"},
    {DBAccess::Preview, "Writes: preview first"},
    {DBAccess::Direct, "Writes: direct"},
};

}  // namespace

std::string_view rawText(DBAccess access) { return enumToName(access, kAccessNames); }
std::optional<DBAccess> dbAccessFromRaw(std::string_view text) { return enumFromName(text, kAccessNames); }
std::string_view label(DBAccess access) { return enumToName(access, kLabels); }
std::string_view title(DBAccess access) { return enumToName(access, kTitles); }
std::string_view runVerb(DBAccess access) { return access == DBAccess::Preview ? "preview" : "run"; }

void to_json(nlohmann::json& j, const DBAccess& v) { encodeEnum(j, v, kAccessNames); }
void from_json(const nlohmann::json& j, DBAccess& v) { decodeTolerantEnum(j, v, kAccessNames, DBAccess::ReadOnly); }

}  // namespace tolvan
