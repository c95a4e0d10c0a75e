#pragma once
// What the storage service asks of the services that hold memory and disk:
// the file service (file and symbol indexes, packs, storage rules), the
// database result buffer and the grammar runtime. Each is the least the
// storage report and its clean-ups need, so the container can hand in the
// real services and tests small fakes. Implementations are thread-safe.

#include <cstdint>
#include <string>
#include <vector>

#include "TolvanCore/files/DiskCleaned.h"
#include "TolvanCore/files/StorageReport.h"
#include "TolvanCore/files/StorageRules.h"
#include "TolvanCore/json/Timestamp.h"

namespace tolvan {

class StorageFiles {
public:
    struct Unloaded {
        std::vector<std::string> roots;  // root ids whose indexes left memory
        std::int64_t bytes = 0;          // what their paths and symbols held
    };

    virtual ~StorageFiles() = default;
    // One row per file root.
    virtual std::vector<IndexUsage> indexUsage() = 0;
    // One row per installed language pack.
    virtual std::vector<PackStorage> packStorage() = 0;
    // Unloads the indexes of every root that has some in memory and is not open.
    virtual Unloaded freeMemory() = 0;
    // Removes old caches (and, when `manual`, those of roots that are gone).
    virtual DiskCleaned cleanDisk(bool manual, Timestamp now) = 0;
    virtual StorageRules storageRules() = 0;
    // Throws DaemonError (invalid) for a rule not above 0.
    virtual void setStorageRules(const StorageRules& rules) = 0;
};

class StorageResults {
public:
    virtual ~StorageResults() = default;
    // How many results the buffer holds, and the bytes it accounts for them.
    virtual std::int64_t resultCount() = 0;
    virtual std::int64_t resultBytes() = 0;
};

class StorageGrammars {
public:
    struct Evicted {
        std::vector<std::string> grammars;
        std::int64_t parsers = 0;  // pooled parsers released with them
    };

    virtual ~StorageGrammars() = default;
    // One row per grammar held in memory.
    virtual std::vector<GrammarMemory> stats() = 0;
    // Evicts every grammar not in use.
    virtual Evicted freeMemory() = 0;
};

}  // namespace tolvan
