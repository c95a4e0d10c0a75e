#include "TolvanCore/shell/ShellPoll.h"

#include "TolvanCore/json/RecordCoding.h"

namespace tolvan {
namespace {

constexpr auto kShellPollFields = [](auto& v, auto& field) {
    field("status", v.status);
    field("from", v.from);
    field("lines", v.lines);
    field("next", v.next);
    field("cutLines", v.cutLines);
    field("cutBytes", v.cutBytes);
};

}  // namespace

void to_json(nlohmann::json& j, const ShellPoll& v) { encodeRecord(j, v, kShellPollFields); }
void from_json(const nlohmann::json& j, ShellPoll& v) { decodeRecord(j, v, kShellPollFields, "ShellPoll"); }

}  // namespace tolvan
