#include "TolvanSymbols/lang/WebResolvers.h"

#include "TolvanSymbols/lang/typescript/TSReferences.h"

namespace tolvan {

std::shared_ptr<const ReferenceResolver> webResolver(std::string_view id) {
    static const auto typeScript = std::make_shared<const TSReferences>();
    if (id == "typescript" || id == "tsx" || id == "javascript") return typeScript;
    return nullptr;
}

}  // namespace tolvan
