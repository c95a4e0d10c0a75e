/*
 * Codes the body of a file write as JSON through one field list for both directions; comparing
 * `ifMatch` with the file on disk is left to the code that handles the request.
 */
#include "TolvanCore/files/WriteFileRequest.h"

#include "TolvanCore/json/RecordCoding.h"

namespace tolvan {
namespace {

constexpr auto kWriteFileRequestFields = [](auto& v, auto& field) {
    field("path", v.path);
    field("text", v.text);
    field("ifMatch", v.ifMatch);
    field("create", v.create);
};

}  // namespace

void to_json(nlohmann::json& j, const WriteFileRequest& v) { encodeRecord(j, v, kWriteFileRequestFields); }
void from_json(const nlohmann::json& j, WriteFileRequest& v) {
    decodeRecord(j, v, kWriteFileRequestFields, "WriteFileRequest");
}

}  // namespace tolvan
