// A card body of any kind to its kind's texts.

#include "mcp-server/CardTexts.h"

namespace tolvan::CardTexts {

std::string block(const CardBody& body, const CardTextScope& scope) {
    return std::visit([&scope](const auto& payload) { return block(payload, scope); }, body.value);
}

std::string summary(const CardBody& body) {
    return std::visit([](const auto& payload) { return summary(payload); }, body.value);
}

std::string searched(const CardBody& body) {
    return std::visit([](const auto& payload) { return searched(payload); }, body.value);
}

}  // namespace tolvan::CardTexts
