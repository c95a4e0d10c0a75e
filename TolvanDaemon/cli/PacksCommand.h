#pragma once
// `tolvand packs`: lists, installs, removes, exports and imports the language
// packs of a data folder, without a running box. Results go to `out`, the
// store's per-pack failure lines and errors to `err`.

#include <ostream>
#include <string>
#include <vector>

#include "TolvanCore/symbols/LanguagePackInfo.h"

namespace tolvan {

struct PacksCommandOptions {
    enum class Action { List, Install, Remove, Export, Import };
    Action action = Action::List;
    std::string data;  // the data folder
    std::vector<std::string> ids;
    std::string id;
    std::string file;
};

class PacksCommand {
public:
    static int run(const PacksCommandOptions& options, std::ostream& out, std::ostream& err);
    // One line of `list`: "*" when installed, id, version, size, group and extensions.
    static std::string listLine(const LanguagePackInfo& row);
};

}  // namespace tolvan
