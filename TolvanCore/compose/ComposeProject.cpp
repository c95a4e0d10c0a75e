/*
 * Converts ComposeProject to and from JSON through one field list, so both directions share the
 * same keys; services are stored as already parsed, with no compose file read again.
 */
#include "TolvanCore/compose/ComposeProject.h"

#include "TolvanCore/json/RecordCoding.h"

namespace tolvan {
namespace {

constexpr auto kComposeProjectFields = [](auto& v, auto& field) {
    field("dir", v.dir);
    field("files", v.files);
    field("name", v.name);
    field("services", v.services);
    field("problem", v.problem);
};

}  // namespace

void to_json(nlohmann::json& j, const ComposeProject& v) { encodeRecord(j, v, kComposeProjectFields); }
void from_json(const nlohmann::json& j, ComposeProject& v) {
    decodeRecord(j, v, kComposeProjectFields, "ComposeProject");
}

}  // namespace tolvan
