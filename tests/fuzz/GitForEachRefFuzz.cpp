// The ref list as git for-each-ref prints it for the box, and what each ref
// then derives from its fields. Breaks on a ref the reader should never make.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "TolvanDaemon/git/reads/GitRefList.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto refs = tolvan::parseGitRefList(text);
    if (refs.size() > static_cast<std::size_t>(std::count(text.begin(), text.end(), '\x1e')) + 1) std::abort();
    for (const tolvan::GitRef& ref : refs) {
        (void)ref.id();
        (void)ref.time();
        (void)ref.hasTracking();
        if (ref.kind == tolvan::GitRef::Kind::Remote && ref.name.ends_with("/HEAD")) std::abort();
        if (ref.kind != tolvan::GitRef::Kind::Branch &&
            (ref.ahead || ref.behind || ref.upstreamGone || ref.otherUpstream))
            std::abort();
        if ((ref.ahead && *ref.ahead < 1) || (ref.behind && *ref.behind < 1)) std::abort();
        if (ref.upstreamGone == false) std::abort();
    }
    return 0;
}
