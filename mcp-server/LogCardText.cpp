// What an agent reads of a log card: the history it runs when opened.

#include "mcp-server/CardTexts.h"
#include "mcp-server/TextGuards.h"

namespace tolvan::CardTexts {

using namespace TextGuards;

std::string block(const CardBody::Log& log, const CardTextScope&) {
    std::string block = "repo: " + log.repo + "\nref: " + log.ref + "\n";
    if (log.path) block += "path: " + *log.path + "\n";
    if (log.q && !log.q->empty()) block += "search: " + quoted(*log.q, 200) + "\n";
    block += "commits: not kept in the workspace (the app runs the log when the card is opened)\n";
    return block;
}

std::string summary(const CardBody::Log& log) {
    std::string text = log.repo + " log " + log.ref;
    if (log.path) text += " -- " + *log.path;
    return text;
}

std::string searched(const CardBody::Log& log) { return summary(log); }

}  // namespace tolvan::CardTexts
