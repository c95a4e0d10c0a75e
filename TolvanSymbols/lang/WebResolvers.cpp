/*
 * Picks a shared resolver by pack id, with typescript, tsx and javascript all answered by one
 * TSReferences instance.
 */
#include "TolvanSymbols/lang/WebResolvers.h"

#include "TolvanSymbols/lang/php/PHPReferences.h"
#include "TolvanSymbols/lang/typescript/TSReferences.h"

namespace tolvan {

std::shared_ptr<const ReferenceResolver> webResolver(std::string_view id) {
    // The first call builds both resolvers, whatever its id; later calls only compare.
    static const auto typeScript = std::make_shared<const TSReferences>();
    static const auto php = std::make_shared<const PHPReferences>();
    if (id == "typescript" || id == "tsx" || id == "javascript") return typeScript;
    if (id == "php") return php;
    return nullptr;
}

}  // namespace tolvan
