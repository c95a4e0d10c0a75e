#include "TolvanCore/shell/ShellRecentEntry.h"

#include "TolvanCore/json/RecordCoding.h"

namespace tolvan {
namespace {

constexpr auto kShellRecentEntryFields = [](auto& v, auto& field) {
    field("root", v.root);
    field("dir", v.dir);
    field("service", v.service);
    field("command", v.command);
    field("at", v.at);
};

}  // namespace

void to_json(nlohmann::json& j, const ShellRecentEntry& v) { encodeRecord(j, v, kShellRecentEntryFields); }
void from_json(const nlohmann::json& j, ShellRecentEntry& v) {
    decodeRecord(j, v, kShellRecentEntryFields, "ShellRecentEntry");
}

}  // namespace tolvan
