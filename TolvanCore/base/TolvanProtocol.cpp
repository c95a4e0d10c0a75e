#include "TolvanCore/base/TolvanProtocol.h"

#include <system_error>

namespace tolvan {

#define TOLVAN_STRINGIFY_INNER(x) #x
#define TOLVAN_STRINGIFY(x) TOLVAN_STRINGIFY_INNER(x)

const std::string& TolvanProtocol::appVersion() {
    // A function-local static: initialised exactly once even when several
    // threads ask first.
#ifdef TOLVAN_VERSION
    static const std::string version = [] {
        std::string text = TOLVAN_STRINGIFY(TOLVAN_VERSION);
        // Accept both -DTOLVAN_VERSION=1.2.3 and -DTOLVAN_VERSION="1.2.3".
        if (text.size() >= 2 && text.front() == '"' && text.back() == '"') text = text.substr(1, text.size() - 2);
        return text.empty() ? std::string("dev") : text;
    }();
#else
    static const std::string version = "dev";
#endif
    return version;
}

std::optional<std::filesystem::path> enclosingAppBundle(const std::filesystem::path& executable) {
    namespace fs = std::filesystem;
    std::error_code error;
    fs::path resolved = fs::weakly_canonical(executable, error);
    if (error) resolved = executable.lexically_normal();
    const fs::path helpers = resolved.parent_path();
    const fs::path contents = helpers.parent_path();
    const fs::path bundle = contents.parent_path();
    // parent_path() of the root is the root itself: require three real levels.
    if (helpers == resolved || contents == helpers || bundle == contents) return std::nullopt;
    if (helpers.filename() != "Helpers" || contents.filename() != "Contents") return std::nullopt;
    if (bundle.extension() != ".app") return std::nullopt;
    return bundle;
}

}  // namespace tolvan
