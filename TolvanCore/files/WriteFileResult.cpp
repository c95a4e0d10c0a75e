/*
 * Codes the answer of a file write as JSON, with one field list for both directions, so the etag a
 * writer gets back is plain text carried unchanged in meaning.
 */
#include "TolvanCore/files/WriteFileResult.h"

#include "TolvanCore/json/RecordCoding.h"

namespace tolvan {
namespace {

constexpr auto kWriteFileResultFields = [](auto& v, auto& field) {
    field("etag", v.etag);
    field("size", v.size);
    field("modified", v.modified);
};

}  // namespace

void to_json(nlohmann::json& j, const WriteFileResult& v) { encodeRecord(j, v, kWriteFileResultFields); }
void from_json(const nlohmann::json& j, WriteFileResult& v) {
    decodeRecord(j, v, kWriteFileResultFields, "WriteFileResult");
}

}  // namespace tolvan
