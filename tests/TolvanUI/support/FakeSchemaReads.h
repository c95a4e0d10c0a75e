#pragma once
// The connections and their schemas for the tests of a part that reads
// them: the connections and loaded schemas the test sets (a stored schema
// is announced with schemasChanged), identifier kinds built from them, and
// each schema load asked for, which stores the schema the test left in
// `loadable` for that connection. Asks no box. GUI thread only.

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "TolvanCore/db/DBConnection.h"
#include "TolvanCore/db/schema/DBSchema.h"
#include "TolvanUI/models/scope/SchemaReads.h"

namespace tolvan::ui::testing {

class FakeSchemaReads final : public SchemaReads {
public:
    struct Load {
        std::string id;
        bool force = false;
        bool operator==(const Load&) const = default;
    };

    void store(const std::string& id, DBSchema schema) {
        schemas[id] = std::move(schema);
        Q_EMIT schemasChanged();
    }

    const DBConnection* connection(const std::string& id) const override {
        for (const DBConnection& c : connections)
            if (c.id == id) return &c;
        return nullptr;
    }
    const DBSchema* schema(const std::string& id) const override {
        const auto found = schemas.find(id);
        return found == schemas.end() ? nullptr : &found->second;
    }
    std::shared_ptr<const IdentifierKinds> schemaIdentifiers(const std::string& id) override {
        const DBSchema* found = schema(id);
        return std::make_shared<const IdentifierKinds>(found ? found->identifierKinds() : IdentifierKinds());
    }
    QCoro::Task<> ensureSchema(std::string id, bool force) override {
        loads.push_back({id, force});
        if (const auto next = loadable.find(id); next != loadable.end() && (force || !schema(id))) {
            DBSchema loaded = next->second;
            loadable.erase(next);
            store(id, std::move(loaded));
        }
        co_return;
    }

    std::vector<DBConnection> connections;
    std::map<std::string, DBSchema> schemas;
    // What the next load of a connection stores.
    std::map<std::string, DBSchema> loadable;
    std::vector<Load> loads;
};

}  // namespace tolvan::ui::testing
