#include "TolvanCore/shell/ShellRunRequest.h"

#include "TolvanCore/json/RecordCoding.h"

namespace tolvan {
namespace {

constexpr auto kShellRunRequestFields = [](auto& v, auto& field) {
    field("root", v.root);
    field("dir", v.dir);
    field("command", v.command);
    field("timeout", v.timeout);
    field("service", v.service);
};

}  // namespace

ShellRunRequest ShellRunRequest::make(std::string root, std::optional<std::string> dir, std::string command,
                                      std::optional<std::int64_t> timeout, std::optional<std::string> service) {
    if (dir && dir->empty()) dir.reset();
    if (service && service->empty()) service.reset();
    return ShellRunRequest{std::move(root), std::move(dir), std::move(command), timeout, std::move(service)};
}

std::string ShellRunRequest::target(std::string_view root, const std::optional<std::string>& dir,
                                    const std::optional<std::string>& service) {
    std::string text(root);
    if (dir && !dir->empty()) text += "/" + *dir;
    if (service && !service->empty()) {
        text += '\0';
        text += "@" + *service;
    }
    return text;
}

void to_json(nlohmann::json& j, const ShellRunRequest& v) { encodeRecord(j, v, kShellRunRequestFields); }
void from_json(const nlohmann::json& j, ShellRunRequest& v) {
    decodeRecord(j, v, kShellRunRequestFields, "ShellRunRequest");
}

}  // namespace tolvan
