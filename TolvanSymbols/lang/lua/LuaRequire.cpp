/*
 * Turns the name in a require call into a module path by searching the root's Lua files outward
 * from the requiring file. modulePath does the search and stores both the file list and each
 * answer in the model, and the other two methods build on it. Without a world moduleRefs still
 * gives loose guesses, while the other two give nothing.
 */
#include "TolvanSymbols/lang/lua/LuaRequire.h"

#include <algorithm>

#include "TolvanSymbols/lang/lua/LuaModel.h"
#include "TolvanSymbols/lang/lua/LuaNames.h"
#include "TolvanSymbols/lang/lua/LuaSyntax.h"
#include "TolvanSymbols/resolve/DefinitionEngine.h"
#include "TolvanSymbols/resolve/SymbolWorld.h"

namespace tolvan {
namespace {

std::optional<std::string> searchModule(const std::string& slashed, const std::string& path,
                                        const std::unordered_set<std::string>& modules) {
    const std::size_t slash = path.rfind('/');
    std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash);
    // For "util.log" required in "game/ui/main.lua", the first candidates are "game/ui/util/log"
    // and "game/ui/util/log/init", then the same under "game/ui/lua" and "game/ui/src". The loop
    // repeats this for "game" and last for the root, where the folder is empty, so the nearest
    // match wins.
    for (;;) {
        const std::string bases[] = {folder, folder.empty() ? "lua" : folder + "/lua",
                                     folder.empty() ? "src" : folder + "/src"};
        for (const std::string& base : bases) {
            for (const std::string& name : {slashed, slashed + "/init"}) {
                std::string candidate = base.empty() ? name : base + "/" + name;
                if (modules.contains(candidate)) return candidate;
            }
        }
        if (folder.empty()) break;
        const std::size_t up = folder.rfind('/');
        folder = up == std::string::npos ? std::string() : folder.substr(0, up);
    }
    // Last, a module found anywhere, when exactly one ends with the name.
    const std::string tail = "/" + slashed;
    const std::string initTail = tail + "/init";
    std::optional<std::string> only;
    for (const std::string& m : modules) {
        if (!m.ends_with(tail) && !m.ends_with(initTail)) continue;
        // A second match makes the name ambiguous. Giving up here also keeps the result
        // independent of the set's iteration order.
        if (only) return std::nullopt;
        only = m;
    }
    return only;
}

std::string slashedName(std::string name) {
    std::replace(name.begin(), name.end(), '.', '/');
    return name;
}

}  // namespace

std::optional<std::string> LuaRequire::modulePath(const SyntaxNode& call) const {
    if (world_ == nullptr) return std::nullopt;
    const std::optional<std::string> name = LuaSyntax::requireArgument(call);
    if (!name) return std::nullopt;
    if (const auto it = model_.resolved.find(*name); it != model_.resolved.end()) return it->second;
    if (!model_.modules) {
        std::unordered_set<std::string> modules;
        const TypeRef everything{.name = "", .module = std::string(), .exact = false};
        for (const std::string& p : world_->pathsMatching(everything))
            if (p.ends_with(".lua")) modules.insert(p.substr(0, p.size() - 4));
        model_.modules = std::move(modules);
    }
    std::optional<std::string> found = searchModule(slashedName(*name), model_.path, *model_.modules);
    // A failed search is stored too, so an unknown module is not searched for again through this
    // model.
    model_.resolved.emplace(*name, found);
    return found;
}

std::vector<TypeRef> LuaRequire::moduleRefs(const SyntaxNode& call) const {
    const std::optional<std::string> name = LuaSyntax::requireArgument(call);
    if (!name) return {};
    if (world_ != nullptr) {
        const std::optional<std::string> path = modulePath(call);
        if (!path) return {};
        return {LuaNames::exactRef(LuaNames::kModule, *path)};
    }
    // While a file's own facts are stated no other file is known: name the
    // module loosely, so it also matches under any folder at lookup time.
    const std::string slashed = slashedName(*name);
    return {TypeRef{.name = LuaNames::kModule, .module = slashed, .exact = false, .caseSensitive = true},
            TypeRef{.name = LuaNames::kModule, .module = slashed + "/init", .exact = false, .caseSensitive = true}};
}

std::optional<Resolution> LuaRequire::moduleResolution(const SyntaxNode& call) const {
    if (world_ == nullptr) return std::nullopt;
    const std::optional<std::string> path = modulePath(call);
    if (!path) return std::nullopt;
    for (const DeclaredType& returned :
         DefinitionEngine::declarations(LuaNames::exactRef(LuaNames::kModule, *path), *world_)) {
        for (const TypeRef& super : returned.facts.supers) {
            // Only a super declared in the module's own file can be the class it returns, so one
            // from elsewhere is passed over.
            if (!super.module || *super.module != *path) continue;
            for (const DeclaredType& d : DefinitionEngine::declarations(super, *world_))
                if (d.facts.line > 0) return Resolution{Resolution::Type{super}};
        }
    }
    return Resolution{Resolution::File{TypeRef{.name = "", .module = *path, .exact = true}}};
}

}  // namespace tolvan
