#include "TolvanCore/files/WriteFileRequest.h"

#include "TolvanCore/json/RecordCoding.h"

namespace tolvan {
namespace {

constexpr auto kFields = [](auto& v, auto& field) {
    field("path", v.path);
    field("text", v.text);
    field("ifMatch", v.ifMatch);
    field("create", v.create);
};

}  // namespace

void to_json(nlohmann::json& j, const WriteFileRequest& v) { encodeRecord(j, v, kFields); }
void from_json(const nlohmann::json& j, WriteFileRequest& v) { decodeRecord(j, v, kFields, "WriteFileRequest"); }

}  // namespace tolvan
