// What an agent reads of a file card: the file it opens, never its draft.

#include <algorithm>
#include <cstdint>

#include "mcp-server/CardTexts.h"
#include "mcp-server/TextGuards.h"

namespace tolvan::CardTexts {

using namespace TextGuards;

// A draft is never shown: it can hold anything, an .env included.
std::string block(const CardBody::File& file, const CardTextScope&) {
    std::string block = "file: " + file.root + ":" + file.path +
                        " (a file root of the box; the card reads the file again when opened)\n";
    if (file.draft) {
        const std::string& text = file.draft->text;
        const auto lines = static_cast<std::int64_t>(std::count(text.begin(), text.end(), '\n')) + 1;
        block += "unsaved draft: " + plural(lines, "line") + ", " + std::to_string(text.size()) +
                 " bytes, not shared here (a draft can hold anything, an .env included)\n";
    }
    return block;
}

std::string summary(const CardBody::File& file) { return file.root + ":" + file.path; }

std::string searched(const CardBody::File& file) { return summary(file); }

}  // namespace tolvan::CardTexts
