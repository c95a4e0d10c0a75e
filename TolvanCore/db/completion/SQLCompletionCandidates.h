#pragma once
// The candidates of SQL completion for one analysed caret, before ranking.
// Internal to SQLCompletion.

#include <string>
#include <vector>

#include "TolvanCore/db/completion/SQLCompletion.h"
#include "TolvanCore/db/completion/SQLContext.h"
#include "TolvanCore/db/schema/DBSchema.h"

namespace tolvan::completion {

struct Candidate {
    SQLCompletion::Entry entry;
    std::string key;  // matched against the typed word
    int fit = 0;      // how well this kind of entry suits the position
};

// `filter`: the table filter field's narrower rules.
std::vector<Candidate> candidatesFor(const SQLContext& context, const DBSchema& schema, bool filter);

// "character varying(20)" -> "varchar(20)" and the other long type names.
std::string shortTypeName(const std::string& type);

}  // namespace tolvan::completion
