#pragma once
// Where a code view's text comes from and where its definitions are asked:
// the window's box, the file root, the file's path in it, what opening an
// answer does, how a notice is said, which language pack the file lacks and
// whether the box may be searched by name at all. Also the two lookups a
// definition linker runs: the answers of a query, and the file that a path
// written in the text names. A plain value, copied freely; the lookups run
// on the GUI thread and await the box.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <QCoroTask>
#include <QString>

#include "TolvanCore/symbols/DefinitionResolver.h"
#include "TolvanCore/symbols/SymbolHit.h"
#include "TolvanUI/models/runtime/ClientCalls.h"

namespace tolvan::ui {

struct DefinitionSource {
    using Open = std::function<void(const SymbolHit&)>;
    using Say = std::function<void(const QString&)>;
    using Hits = ClientCalls::Answer<std::vector<SymbolHit>>;

    ClientCalls calls;
    std::string root;
    std::optional<std::string> path;
    Open open;
    Say say;                             // empty: the linker says notices itself
    std::optional<std::string> missing;  // lower-cased extension lacking a pack
    bool searchable = true;

    // "No Go to Definition for .<extension> files yet." while a pack is missing.
    std::optional<QString> notice() const;
    static QString noticeFor(const std::string& extension);

    // The file a path token names, as the only answer; else the box's
    // definitions by name when searchable; else nothing. A failed request
    // is handed back.
    static QCoro::Task<Hits> hits(DefinitionSource source, DefinitionQuery query);
    // The file a path token names: first beside the source's file, then
    // from the top of the root. A listing that fails only skips its
    // candidate.
    static QCoro::Task<std::optional<SymbolHit>> file(DefinitionSource source, std::string token);
    // The candidates file() tries, in order (unchecked).
    static std::vector<std::string> candidates(const std::optional<std::string>& sourcePath, const std::string& token);

    // Without empty and "." parts, ".." resolved where a part precedes it.
    static std::string normalizedPath(std::string_view path);
    // The lower-cased extension of a path's last part; empty without one.
    static std::string extensionOf(std::string_view path);
    // Extensions of files that hold no symbols (prose, data, configuration).
    static bool isPlainExtension(std::string_view extension);
    static bool isImageExtension(std::string_view extension);
    // Whether a file of this path may be searched by name.
    static bool searchableFor(const std::optional<std::string>& path);
};

}  // namespace tolvan::ui
