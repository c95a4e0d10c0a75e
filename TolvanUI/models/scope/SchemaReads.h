#pragma once
// The connections' loaded schemas as a card's editor reads them: a
// connection's schema and the identifier kinds its completion and
// highlighting use, and a signal when a schema was stored or dropped.
// Implemented by the window's ConnectionSchemas. GUI thread only.

#include <memory>
#include <string>
#include <unordered_map>

#include <QObject>

#include "TolvanCore/text/SyntaxToken.h"

namespace tolvan {
struct DBSchema;
}  // namespace tolvan

namespace tolvan::ui {

class SchemaReads : public QObject {
    Q_OBJECT
public:
    // Lower-cased identifier to its kind: columns are attributes, tables types.
    using IdentifierKinds = std::unordered_map<std::string, SyntaxToken::Kind>;

    explicit SchemaReads(QObject* parent = nullptr) : QObject(parent) {}

    // None before the connection's schema is loaded.
    virtual const DBSchema* schema(const std::string& id) const = 0;
    // The identifier kinds of a loaded schema, built once and kept until a
    // schema is stored or a connection saved or deleted; empty (and not
    // kept) before the schema is loaded. Never null.
    virtual std::shared_ptr<const IdentifierKinds> schemaIdentifiers(const std::string& id) = 0;

Q_SIGNALS:
    void schemasChanged();
};

}  // namespace tolvan::ui
