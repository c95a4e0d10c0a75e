/*
 * Merges a compose project read from files with an optional container list into one status, and
 * looks up services in the result. assemble() starts each declared service from its spec, lays the
 * first matching container over it, then adds the services that just containers name. Both lookups
 * walk the services in list order and give null when nothing fits.
 */
#include "TolvanCore/compose/ComposeStatus.h"

#include <algorithm>

#include "TolvanCore/compose/ComposeContainer.h"
#include "TolvanCore/compose/ComposeProject.h"
#include "TolvanCore/json/RecordCoding.h"

namespace tolvan {
namespace {

constexpr auto kComposeStatusFields = [](auto& v, auto& field) {
    field("root", v.root);
    field("path", v.path);
    field("files", v.files);
    field("name", v.name);
    field("services", v.services);
    field("problem", v.problem);
    field("live", v.live);
};

}  // namespace

ComposeStatus ComposeStatus::assemble(std::string root, const ComposeProject& project,
                                      const std::optional<std::vector<ComposeContainer>>& containers,
                                      std::optional<std::string> problem) {
    ComposeStatus status;
    status.root = std::move(root);
    status.path = project.dir;
    status.files = project.files;
    status.name = project.name;
    status.problem = problem ? std::move(problem) : project.problem;
    status.live = containers.has_value();
    const std::vector<ComposeContainer> none;
    // Both branches are lvalues of the same type, so this binds without copying the list; `none`
    // has to outlive the reference.
    const std::vector<ComposeContainer>& listed = containers ? *containers : none;
    for (const ComposeServiceSpec& spec : project.services) {
        ComposeServiceStatus service = ComposeServiceStatus::declared(spec);
        const auto first = std::find_if(listed.begin(), listed.end(),
                                        [&](const ComposeContainer& c) { return c.service == spec.name; });
        if (first != listed.end()) service.apply(*first);
        status.services.push_back(std::move(service));
    }
    for (const ComposeContainer& container : listed) {
        // The check also sees services added by this loop, so two containers of one undeclared
        // service give one entry, filled from the first. Further containers of a declared service
        // are skipped the same way.
        if (status.service(container.service)) continue;
        status.services.push_back(ComposeServiceStatus::fromContainer(container));
    }
    return status;
}

// The pointer leads into `services`, so it is valid only until that vector changes or the status
// is destroyed.
const ComposeServiceStatus* ComposeStatus::service(std::string_view wanted) const {
    for (const auto& s : services)
        if (s.name == wanted) return &s;
    return nullptr;
}

const ComposeServiceStatus* ComposeStatus::servicePublishing(std::string_view host, std::int64_t port) const {
    for (const auto& s : services)
        for (const auto& p : s.ports)
            if (p.matches(host, port)) return &s;
    return nullptr;
}

void to_json(nlohmann::json& j, const ComposeStatus& v) { encodeRecord(j, v, kComposeStatusFields); }
void from_json(const nlohmann::json& j, ComposeStatus& v) { decodeRecord(j, v, kComposeStatusFields, "ComposeStatus"); }

}  // namespace tolvan
