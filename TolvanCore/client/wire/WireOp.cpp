#include "TolvanCore/client/wire/WireOp.h"

#include <algorithm>
#include <stdexcept>

#include "TolvanCore/client/wire/RemoteUrl.h"

namespace tolvan {

std::string WireRoute::target(std::initializer_list<std::string_view> segments) const {
    return target(std::span<const std::string_view>(segments.begin(), segments.size()));
}

std::string WireRoute::target(std::span<const std::string_view> segments) const {
    std::string out = "v1";
    auto next = segments.begin();
    std::size_t from = 0;
    while (from < path.size()) {
        const std::size_t colon = path.find(':', from);
        if (colon == std::string_view::npos) {
            out += path.substr(from);
            break;
        }
        out += path.substr(from, colon - from);
        if (next == segments.end()) throw std::logic_error("a wire path names more parameters than were given");
        out += RemoteUrl::pathSegment(*next++);
        from = std::min(path.find('/', colon), path.size());
    }
    if (next != segments.end()) throw std::logic_error("a wire path names fewer parameters than were given");
    return out;
}

}  // namespace tolvan
