#pragma once
// What the resolvers asked one state of a world, kept with the tree they
// read. A question in a large file asks the world what its neighbours asked
// already (the modules an index exports whole, the signatures of a function
// imported from it), often a hundred times in one question, and each ask
// reads every file that declares the name; a name every module declares
// ("(module)") reads them all. The memo answers as the world does: it is
// used only while the world's stamp tells that the world is in the state the
// memo learned from, and it goes with the tree's memo. One question at a time,
// as the tree it lives in.

#include <any>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "TolvanSymbols/resolve/SymbolWorld.h"

namespace tolvan {

class SyntaxTree;

class TSWorldMemo final : public SymbolWorld {
public:
    // No more answers are kept than this many (the rest are asked of the
    // world each time): the memo lives as long as the tree, and a long run
    // of questions in one file must not grow it without end.
    static constexpr std::size_t kMaxKept = 8192;

    TSWorldMemo(const SymbolWorld& world, std::int64_t stamp) : world_(world), stamp_(stamp) {}

    // The memo `tree` keeps for `world` in its present state, made when the
    // tree has none for it; none when the world has no stamp, since it may
    // then answer each question differently. A memo given as the world
    // stands for the world it asks.
    static std::shared_ptr<const TSWorldMemo> of(const SyntaxTree& tree, const SymbolWorld& world);
    // The world a memo asks; any other world itself.
    static const SymbolWorld& underlying(const SymbolWorld& world);

    std::vector<DeclaredType> types(std::string_view name) const override;
    std::vector<DeclaredType> typesIn(std::string_view name,
                                      const std::function<bool(std::string_view module)>& keep) const override;
    std::vector<std::string> pathsMatching(const TypeRef& ref) const override;
    std::vector<std::string> pathsNamed(std::string_view fileName) const override;
    std::vector<std::pair<std::string, Registration>> registrations(RegistrationKind kind,
                                                                    std::string_view name) const override;
    std::vector<std::pair<std::string, MemberFacts>> functions(std::string_view name) const override;
    std::optional<std::int64_t> stamp() const override { return stamp_; }

    // How many answers the memo keeps.
    std::size_t kept() const { return kept_; }

    // What a resolver worked out from the world alone, kept under a key of
    // its own (see keyOf): `make` runs when the memo holds no answer for
    // the key, or when `world` is no memo.
    template <class Answer, class Make>
    static Answer remembered(const SymbolWorld& world, const std::string& key, Make&& make) {
        const auto* memo = dynamic_cast<const TSWorldMemo*>(&world);
        if (!memo) return make();
        if (const auto it = memo->answers_.find(key); it != memo->answers_.end())
            return std::any_cast<const Answer&>(it->second);
        Answer made = make();
        if (!memo->full()) {
            ++memo->kept_;
            memo->answers_.emplace(key, made);
        }
        return made;
    }
    // A key for remembered: what was asked, and every field of the reference.
    static std::string keyOf(std::string_view asked, const TypeRef& ref);

private:
    // The modules of the types a name has in the world, each once, and the
    // types of each set of them a question kept.
    struct ModulesOfName {
        std::deque<std::string> modules;                          // stays where it is as it grows
        std::map<std::string, std::vector<DeclaredType>> byKept;  // by the kept modules, joined
        int misses = 0;
        // Every type of the name, in the world's order, once questions ask
        // for more than one set of its modules: a search through modules
        // exported whole asks for one after another.
        std::optional<std::vector<DeclaredType>> all;
    };
    // Reading them all at once is worth it after this many sets, or at
    // once for a name few modules declare.
    static constexpr int kMissesBeforeAll = 2;
    static constexpr std::size_t kFewModules = 16;

    bool full() const { return kept_ >= kMaxKept; }

    const SymbolWorld& world_;
    const std::int64_t stamp_;
    // Mutable: a memo answers const questions; one question at a time.
    mutable std::size_t kept_ = 0;
    mutable std::unordered_map<std::string, std::vector<DeclaredType>> types_;
    mutable std::unordered_map<std::string, ModulesOfName> typesIn_;
    mutable std::unordered_map<TypeRef, std::vector<std::string>> pathsMatching_;
    mutable std::unordered_map<std::string, std::vector<std::string>> pathsNamed_;
    mutable std::map<std::pair<RegistrationKind, std::string>, std::vector<std::pair<std::string, Registration>>>
        registrations_;
    mutable std::unordered_map<std::string, std::vector<std::pair<std::string, MemberFacts>>> functions_;
    mutable std::unordered_map<std::string, std::any> answers_;
};

}  // namespace tolvan
