// What an agent reads of a note card: the note's own text.

#include <cstdint>

#include "TolvanCore/text/Redaction.h"
#include "mcp-server/CardTexts.h"
#include "mcp-server/MCPLimits.h"
#include "mcp-server/TextGuards.h"

namespace tolvan::CardTexts {

using namespace TextGuards;

// A note is the user's own text, shown whole in read_card.
std::string block(const CardBody::Note& note, const CardTextScope& scope) {
    const auto [kept, cutNote] =
        cut(Redaction::redact(note.text), scope.full ? MCPLimits::textFull : MCPLimits::textShort);
    std::string block = userData(kept) + "\n";
    if (cutNote) block += "[" + *cutNote + (scope.full ? "" : ", read_card for all of it") + "]\n";
    return block;
}

std::string summary(const CardBody::Note& note) { return firstLine(note.text, "empty note"); }

std::string searched(const CardBody::Note& note) { return note.text; }

}  // namespace tolvan::CardTexts
