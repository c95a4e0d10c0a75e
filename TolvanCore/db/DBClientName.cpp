/*
 * Builds two names from the program version as function-local statics; agent() calls box(), so the
 * shorter name is always ready first.
 */
#include "TolvanCore/db/DBClientName.h"

#include "TolvanCore/base/TolvanProtocol.h"

namespace tolvan::DBClientName {

const std::string& box() {
    static const std::string name = "tolvanbox " + TolvanProtocol::appVersion();
    return name;
}

const std::string& agent() {
    static const std::string name = box() + " agent";
    return name;
}

}  // namespace tolvan::DBClientName
