#pragma once
// The catalogue of commands that can have keys. Built once on first use under
// the language's thread-safe static initialisation, read-only afterwards, so
// any thread may read it.

#include <map>
#include <string>
#include <vector>

#include "TolvanCore/workspace/KeyCommand.h"

namespace tolvan {

struct KeyCommands {
    // In catalogue order; lookups that can match several commands take the
    // first in this order.
    static const std::vector<KeyCommand>& all();
    static const std::map<std::string, KeyCommand, std::less<>>& byID();
};

}  // namespace tolvan
