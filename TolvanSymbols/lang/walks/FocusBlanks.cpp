#include "TolvanSymbols/lang/walks/FocusBlanks.h"

#include "TolvanSymbols/syntax/SyntaxTree.h"

namespace tolvan {

bool blankedStandAsBodies(const SyntaxTree& tree, const std::vector<std::pair<std::size_t, std::size_t>>& blanked,
                          bool (*isBody)(std::string_view type)) {
    for (const auto& [begin, end] : blanked) {
        const auto body = tree.node(static_cast<std::int64_t>(begin - 1));
        if (!body || !isBody(body->type())) return false;
        if (body->startByte() != static_cast<std::int64_t>(begin - 1) ||
            body->endByte() != static_cast<std::int64_t>(end + 1))
            return false;
        for (auto up = body->parent(); up; up = up->parent())
            if (up->type() == "ERROR") return false;
    }
    return true;
}

}  // namespace tolvan
