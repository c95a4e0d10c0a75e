/*
 * Decides whether a pack can parse its files now and builds the key that names the grammars it
 * parses with, asking the grammar cache afresh at each call.
 */
#include "TolvanSymbols/packs/LanguagePack.h"

#include "TolvanSymbols/grammar/GrammarCache.h"

namespace tolvan {

bool LanguagePack::isAvailable(const GrammarCache& grammars) const {
    return source != PackSource::Grammar || grammars.isAvailable(id);
}

bool LanguagePack::isAvailable() const { return isAvailable(GrammarCache::shared()); }

std::string LanguagePack::scanKey(const GrammarCache& grammars) const {
    auto versioned = [&](const std::string& grammarId) {
        return grammarId + "@" + grammars.version(grammarId).value_or("-");
    };
    switch (source) {
        case PackSource::Grammar: return versioned(id);
        // Both script grammars are in the key, installed or not, so installing either one changes
        // it.
        case PackSource::Scripts: return id + "+" + versioned(ts) + "+" + versioned(js);
        case PackSource::Text: return id;
    }
    return id;
}

std::string LanguagePack::scanKey() const { return scanKey(GrammarCache::shared()); }

}  // namespace tolvan
