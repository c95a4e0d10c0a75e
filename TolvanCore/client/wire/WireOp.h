#pragma once
// One operation on the box's wire, written once for both ends: the remote
// client sends it, the box registers its route and the test fake scripts it
// from the same entry, so the method, the path, the query item names and the
// records each way cannot drift apart. `Request` is the record of the
// request's body and `Response` the record the answer decodes to (void: no
// body). The path is the route's below the "v1" group, with ":name" for each
// path parameter, as the router spells it. The records are only named, so a
// table stays cheap to include.
//
// An area's table (client/wire/<Area>Wire.h) is one list of its operations,
// each row also carrying the client's call: its answer, its name, its
// parameters and their names. The parameters are in the order the wire takes
// them: the path parameters, then the query items (named in the row, in the
// same order), then the body. From that one list come the row constants
// (`wire::history`), the area interface's declarations, the remote client's
// calls, the fake's scripted answers and the in-process client's routed
// calls (TolvanDaemon/client/local/RoutedCalls.h). The list is an X-macro
// because C++23 has no other way to declare and define a named member
// function from a table: templates can derive everything a call does, but
// not the call's name. A row of kind
// `plain` is sent exactly as its table says; a row of kind `own` (an answer
// "or none", a header, a timeout of its own) has its remote call written by
// hand next to the others (so do rows whose wire arguments are not their
// parameters as they are) and is otherwise derived like the rest; the fake
// logs every call with its parameters. A row of kind `hand` has both its
// remote call and the fake's written by hand: a parameter with a default
// value cannot be repeated in a definition.
//
// A row, of the history table:
//
//   OP(C, plain, void, deleteSnippet, void, "DELETE", "/snippets/:id",
//      (), (const std::string& snippetId), (snippetId))
//
// is the kind, the answer, the name, the request record, the method, the
// path, the query item names, the parameters and their names; `C` is the
// class an expansion defines the calls of.
//
// A record type that holds a comma (a map) needs an alias, since the macro
// would split it. Comments inside a list are /* ... */: a // comment would
// swallow the continued line after it.
//
// An editor goes from a call to its route by its own go to definition: every
// member an expansion declares is spelled by the row's name, so a call on a
// client lands on its row; below the table each row has a written
// declaration of its route (see Serves), whose definition is the route. The
// remote client's plain calls stay expanded rather than written out by a
// script: written, each would say its row again, and a call reaches the row
// either way.

#include <array>
#include <cstddef>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

namespace tolvan {

struct WireRoute {
    static constexpr std::size_t kMaxQueryItems = 8;

    std::string_view name;    // the client operation ("startShellRun")
    std::string_view method;  // "GET", "POST", "PUT", "PATCH" or "DELETE"
    std::string_view path;    // "/shell/runs/:id"
    // The query items the client sends, in the order of its arguments; the
    // first empty name ends the list.
    std::array<std::string_view, kMaxQueryItems> query{};

    // The request target: "v1" and the path, each ":name" replaced in turn by
    // one of `segments`, each percent-encoded as exactly one path segment.
    std::string target(std::initializer_list<std::string_view> segments = {}) const;
    std::string target(std::span<const std::string_view> segments) const;
    // How many ":name" parameters the path has, and how many query items.
    constexpr std::size_t segmentCount() const {
        std::size_t count = 0;
        for (char c : path) count += c == ':' ? 1 : 0;
        return count;
    }
    constexpr std::size_t queryCount() const {
        std::size_t count = 0;
        while (count < query.size() && !query[count].empty()) ++count;
        return count;
    }
};

template <class Request, class Response>
struct WireOp : WireRoute {
    using RequestType = Request;
    using ResponseType = Response;
};

// The route of a row, for an editor's go to definition. Each table is
// followed by one written declaration a row, named as the row, whose
// definition in the box (TolvanDaemon/routes/<Area>Routes.cpp) registers
// the route that serves the row:
//
//   namespace routes {
//   void findFiles(const Files&, Serves<wire::findFiles>);
//   }
//
// A call on a client goes to its row, and the declaration below the table
// to the route. A row that another row's route serves (the same method and
// path, told apart by a query item or a header) has an empty definition
// beside that route, saying so. The first parameter is what the area's
// routes stand on (the group and the services), named here and defined by
// the box; the second ties the declaration to its row. TOLVAN_WIRE_SERVED,
// expanded over the table below the declarations, fails the build where a
// row has no declaration, and a declaration that names no row does not
// compile.
template <const auto& row>
struct Serves {};

namespace routes {
// Whether `Route` is the type of a row's declared route (a class template
// rather than a deduced call: the call would complete the row's records).
template <const auto& row, class Route>
inline constexpr bool servedBy = false;
template <const auto& row, class Area>
inline constexpr bool servedBy<row, void (*)(Area&, Serves<row>)> = true;
}  // namespace routes

}  // namespace tolvan

#define TOLVAN_WIRE_LIST(...) __VA_ARGS__
#define TOLVAN_WIRE_AFTER_COMMA(...) __VA_OPT__(, ) __VA_ARGS__

// The row constant of an operation, inside `namespace wire`.
#define TOLVAN_WIRE_ROW(C, kind, Ret, name, Req, method, path, query, params, args) \
    inline constexpr ::tolvan::WireOp<Req, Ret> name{{#name, method, path, {TOLVAN_WIRE_LIST query}}};
// The area interface's declaration of an operation.
#define TOLVAN_WIRE_DECLARE(C, kind, Ret, name, Req, method, path, query, params, args) virtual Ret name params = 0;
// The declaration of a member of a client that is no interface's.
#define TOLVAN_WIRE_MEMBER(C, kind, Ret, name, Req, method, path, query, params, args) Ret name params;
// The declaration of an implementation's override.
#define TOLVAN_WIRE_OVERRIDE(C, kind, Ret, name, Req, method, path, query, params, args) Ret name params override;
// The check that a row has its declared route (see Serves), below the
// declarations. A row without one stops the build at the row, with the
// compiler quoting the line that names the missing declaration; one that
// serves another row, or answers something, fails the assertion.
#define TOLVAN_WIRE_SERVED(C, kind, Ret, name, Req, method, path, query, params, args)                                 \
    static_assert(                                                                                                     \
        ::tolvan::routes::servedBy<::tolvan::wire::name,                                                               \
                                   decltype(&::tolvan::routes::name /* the row's route, declared below its table */)>, \
        "the route declared for the row " #name " is not void(const Area&, Serves<wire::" #name ">)");
