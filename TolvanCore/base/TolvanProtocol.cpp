#include "TolvanCore/base/TolvanProtocol.h"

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

}  // namespace tolvan
