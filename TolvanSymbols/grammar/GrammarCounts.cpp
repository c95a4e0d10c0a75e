/*
 * Holds one process-wide, mutex-guarded map from pack id to its two counts; an id without an entry
 * reads as two zeros.
 */
#include "TolvanSymbols/grammar/GrammarCounts.h"

#include <map>
#include <mutex>

namespace tolvan {
namespace {

// Built on first use, so a call made while other statics are still being initialised finds the
// mutex ready.
std::mutex& countsMutex() {
    static std::mutex mutex;
    return mutex;
}

std::map<std::string, GrammarCount>& countsTable() {
    static auto* table = new std::map<std::string, GrammarCount>();  // outlives every grammar
    return *table;
}

}  // namespace

void GrammarCounts::adjust(const std::string& id, std::int64_t grammars, std::int64_t instances) {
    std::scoped_lock lock(countsMutex());
    GrammarCount& count = countsTable()[id];
    count.grammars += grammars;
    count.instances += instances;
    if (count.grammars == 0 && count.instances == 0) countsTable().erase(id);
}

GrammarCount GrammarCounts::of(const std::string& id) {
    std::scoped_lock lock(countsMutex());
    const auto it = countsTable().find(id);
    return it == countsTable().end() ? GrammarCount{} : it->second;
}

}  // namespace tolvan
