#pragma once
// How an agent reads a card of each kind: one registration per row of
// CardKindRows.inc, defined in the kind's own file
// (`mcp-server/<Kind>CardText.cpp`): the kind's lines in a card's block
// (read_workspace, and read_card in full), its one-line summary (not quoted)
// and the text search_notes looks in. A row without its three does not link.
// Pure but for the diff's block, which reads the box; any thread.

#include <cstdint>
#include <functional>
#include <string>

#include "TolvanCore/workspace/CardBody.h"

namespace tolvan {

class WorkspaceReader;

// What a card's block is written with.
struct CardTextScope {
    // A connection's label; it says so while the connection list is unreadable.
    std::function<std::string(const std::string&)> connectionLabel;
    WorkspaceReader& reader;
    std::int64_t maxRows = 0;
    std::int64_t rowOffset = 0;
    bool full = false;  // read_card's whole card, else the overview's
};

namespace CardTexts {

#define TOLVAN_CARD_KIND(payload, wire, window)                                   \
    std::string block(const CardBody::payload& body, const CardTextScope& scope); \
    std::string summary(const CardBody::payload& body);                           \
    std::string searched(const CardBody::payload& body);
#include "TolvanCore/workspace/CardKindRows.inc"
#undef TOLVAN_CARD_KIND

// Of a body of any kind, by its kind's registration.
std::string block(const CardBody& body, const CardTextScope& scope);
std::string summary(const CardBody& body);
std::string searched(const CardBody& body);

}  // namespace CardTexts
}  // namespace tolvan
