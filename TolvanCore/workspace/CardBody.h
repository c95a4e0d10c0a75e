#pragma once
// What a stored card shows and the state it keeps: exactly one of the kinds
// of CardKindRows.inc, each with its own payload. On the wire:
// {"<kind>": {<payload>}}.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "TolvanCore/browse/Filter.h"
#include "TolvanCore/browse/SortKey.h"
#include "TolvanCore/files/FileDraft.h"
#include "TolvanCore/json/Defaulted.h"
#include "TolvanCore/query/QueryResult.h"
#include "TolvanCore/shell/ShellEdit.h"
#include "TolvanCore/shell/ShellRun.h"

namespace tolvan {

namespace detail {
// The payload list of the rows, each written as ", <payload>" after a
// leading void that this drops.
template <class Lead, class... Payloads>
struct CardPayloads {
    using Variant = std::variant<Payloads...>;
};
}  // namespace detail

// The payloads, one per row, named <row>Payload and spelled CardBody::<row>
// by callers. They stand before CardBody, not inside it, so that each is a
// complete type where CardBody's variant is declared: a struct nested in
// CardBody is not default-constructible until CardBody is complete, so a
// default member initializer in the first payload would delete the variant's
// default constructor, and CardBody's. Each lists its wire fields for
// RecordCoding's encodeRecord and decodeRecord (CardBody.cpp).
struct NotePayload {
    std::string text;
    bool operator==(const NotePayload&) const = default;
    template <class V, class Field>
    static void fields(V& v, Field& field) {
        field("text", v.text);
    }
};
struct SqlPayload {
    std::string connection;
    std::string query;
    std::optional<QueryResult> result;
    bool operator==(const SqlPayload&) const = default;
    template <class V, class Field>
    static void fields(V& v, Field& field) {
        field("connection", v.connection);
        field("query", v.query);
        field("result", v.result);
    }
};
struct DiffPayload {
    std::string repo;
    std::string from;
    std::string to;
    std::vector<std::string> viewed;  // absent on the wire reads as empty
    std::optional<std::string> message;
    bool operator==(const DiffPayload&) const = default;
    template <class V, class Field>
    static void fields(V& v, Field& field) {
        field("repo", v.repo);
        field("from", v.from);
        field("to", v.to);
        field("viewed", v.viewed, kDefaulted);  // written always, also as []
        field("message", v.message);
    }
};
struct FilePayload {
    std::string root;
    std::string path;
    std::optional<FileDraft> draft;
    bool operator==(const FilePayload&) const = default;
    template <class V, class Field>
    static void fields(V& v, Field& field) {
        field("root", v.root);
        field("path", v.path);
        field("draft", v.draft);
    }
};
struct TablePayload {
    std::string connection;
    std::string schema;
    std::string table;
    std::vector<Filter> filters;
    std::optional<SortKey> sort;
    bool operator==(const TablePayload&) const = default;
    template <class V, class Field>
    static void fields(V& v, Field& field) {
        field("connection", v.connection);
        field("schema", v.schema);
        field("table", v.table);
        field("filters", v.filters);  // required: an empty list is written as []
        field("sort", v.sort);
    }
};
struct LogPayload {
    std::string repo;
    std::string ref;
    std::optional<std::string> path;
    std::optional<std::string> q;
    bool operator==(const LogPayload&) const = default;
    template <class V, class Field>
    static void fields(V& v, Field& field) {
        field("repo", v.repo);
        field("ref", v.ref);
        field("path", v.path);
        field("q", v.q);
    }
};
struct ShellPayload {
    std::string root;
    std::string command;
    std::optional<std::int64_t> timeout;  // seconds
    std::vector<ShellRun> runs;           // absent on the wire reads as empty
    std::optional<ShellEdit> edit;
    std::optional<std::string> dir;
    std::optional<std::string> service;
    bool operator==(const ShellPayload&) const = default;
    template <class V, class Field>
    static void fields(V& v, Field& field) {
        field("root", v.root);
        field("command", v.command);
        field("timeout", v.timeout);
        field("runs", v.runs, kDefaulted);  // written only when not empty, see to_json
        field("edit", v.edit);
        field("dir", v.dir);
        field("service", v.service);
    }
};

struct CardBody {
    // In the order of the rows, which is the order of the alternatives of `value`.
    enum class Kind {
#define TOLVAN_CARD_KIND(payload, wire, window) payload,
#include "TolvanCore/workspace/CardKindRows.inc"
#undef TOLVAN_CARD_KIND
    };

    // The payloads under the names callers spell (CardBody::Note, ...).
    using Note = NotePayload;
    using Sql = SqlPayload;
    using Diff = DiffPayload;
    using File = FilePayload;
    using Table = TablePayload;
    using Log = LogPayload;
    using Shell = ShellPayload;

    detail::CardPayloads<void
#define TOLVAN_CARD_KIND(payload, wire, window) , payload
#include "TolvanCore/workspace/CardKindRows.inc"
#undef TOLVAN_CARD_KIND
                         >::Variant value;

    Kind kind() const { return static_cast<Kind>(value.index()); }
    template <class T>
    const T* as() const {
        return std::get_if<T>(&value);
    }
    template <class T>
    T* as() {
        return std::get_if<T>(&value);
    }

    bool operator==(const CardBody&) const = default;
};

// The kind's wire key: "note", "sql", "diff", "file", "table", "log", "shell".
std::string_view kindName(CardBody::Kind kind);

void to_json(nlohmann::json& j, const CardBody& v);
// Fails with "a card body has exactly one kind" unless exactly one kind key is present.
void from_json(const nlohmann::json& j, CardBody& v);

}  // namespace tolvan
