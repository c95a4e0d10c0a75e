/*
 * Answers a definition query with symbol hits. A path token is tried first as a file: candidate
 * paths are built as text, normalized, and checked by listing the folder each one lies in. If that
 * finds nothing, the box is asked for definitions by name, unless the source is not searchable.
 * The lookups are coroutines that take their source and query by value, so both stay alive across
 * the waits even when the caller's copies are gone.
 */
#include "TolvanUI/models/definitions/DefinitionSource.h"

#include <algorithm>
#include <cctype>

#include "TolvanCore/client/TolvanFilesClient.h"
#include "TolvanCore/client/TolvanSymbolsClient.h"
#include "TolvanCore/files/FileEntry.h"
#include "TolvanCore/files/FileExtensions.h"

namespace tolvan::ui {

namespace {

// Gives an empty string for a path without a slash, which file() reads as the top of the root;
// "src/a/b.h" gives "src/a".
std::string definitionSourceParent(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

std::string definitionSourceLast(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

QString DefinitionSource::noticeFor(const std::string& extension) {
    return QStringLiteral("No Go to Definition for .") + QString::fromStdString(extension) +
           QStringLiteral(" files yet.");
}

std::optional<QString> DefinitionSource::notice() const {
    if (!missing) return std::nullopt;
    return noticeFor(*missing);
}

// Keeps a stack of parts, and ".." takes the last one off. "a/./b/../c" becomes "a/c". A leading
// slash yields an empty part and vanishes, so "/a//b" gives "a/b", a path relative to the root.
std::string DefinitionSource::normalizedPath(std::string_view path) {
    std::vector<std::string_view> kept;
    std::size_t start = 0;
    // The bound includes the size, so a trailing slash gives one last empty part, which is
    // skipped; start then lands past the end and the loop stops.
    while (start <= path.size()) {
        auto slash = path.find('/', start);
        if (slash == std::string_view::npos) slash = path.size();
        const auto part = path.substr(start, slash - start);
        start = slash + 1;
        if (part.empty() || part == ".") continue;
        // A ".." with nothing left to cancel is kept: "a/../../b" gives "../b". file() relies on
        // this to notice a path that climbs out of the root.
        if (part == ".." && !kept.empty() && kept.back() != "..") {
            kept.pop_back();
            continue;
        }
        kept.push_back(part);
    }
    std::string joined;
    for (const auto part : kept) {
        if (!joined.empty()) joined += '/';
        joined += part;
    }
    return joined;
}

// Looks in the last part alone, so a dot in a folder name does not count. A name whose only dot
// comes first has no extension: ".gitignore" gives an empty string, while "a.tar.GZ" gives "gz".
std::string DefinitionSource::extensionOf(std::string_view path) {
    const auto slash = path.rfind('/');
    const auto name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    const auto dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0) return {};
    std::string extension(name.substr(dot + 1));
    // std::tolower is undefined for negative values, so the lambda takes its character as
    // unsigned.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return extension;
}

bool DefinitionSource::isPlainExtension(std::string_view extension) { return FileExtensions::isPlainText(extension); }

bool DefinitionSource::isImageExtension(std::string_view extension) { return FileExtensions::isPicture(extension); }

bool DefinitionSource::searchableFor(const std::optional<std::string>& path) {
    if (!path) return false;
    const auto extension = extensionOf(*path);
    return !extension.empty() && !isPlainExtension(extension);
}

// For a source "src/ui/a.cpp" and the token "../b.h" this gives "src/b.h", then "../b.h". A token
// with a leading slash is tried from the top of the root alone.
std::vector<std::string> DefinitionSource::candidates(const std::optional<std::string>& sourcePath,
                                                      const std::string& token) {
    std::vector<std::string> out;
    if (!token.starts_with('/')) {
        const auto folder = sourcePath ? definitionSourceParent(*sourcePath) : std::string();
        out.push_back(normalizedPath(folder.empty() ? token : folder + "/" + token));
    }
    out.push_back(normalizedPath(token));
    return out;
}

QCoro::Task<std::optional<SymbolHit>> DefinitionSource::file(DefinitionSource source, std::string token) {
    // Named: g++ 12 mishandles a range's temporary across a co_await.
    const std::vector<std::string> tried = candidates(source.path, token);
    for (const std::string& candidate : tried) {
        // An empty candidate names no file, and one that climbs above the root cannot be listed
        // there; both are dropped before a request is made.
        if (candidate.empty() || candidate.starts_with("..")) continue;
        const std::string folder = definitionSourceParent(candidate);
        const std::string name = definitionSourceLast(candidate);
        // Stays unset for a file at the top of the root, so the listing gets no folder rather than
        // an empty one.
        std::optional<std::string> dir;
        if (!folder.empty()) dir = folder;
        auto list = [root = source.root, dir](TolvanFilesClient& client) { return client.listFiles(root, dir); };
        auto listing = co_await source.calls.run(std::move(list));
        if (!listing) continue;
        const bool found = std::any_of(listing->begin(), listing->end(), [&](const FileEntry& entry) {
            return entry.name == name && !entry.isDirectory && entry.opens();
        });
        if (!found) continue;
        SymbolHit hit;
        hit.root = source.root;
        hit.path = candidate;
        hit.name = name;
        hit.kind = SymbolKind::Type;
        hit.line = 1;
        hit.column = 0;
        hit.signature = candidate;
        co_return hit;
    }
    co_return std::nullopt;
}

QCoro::Task<DefinitionSource::Hits> DefinitionSource::hits(DefinitionSource source, DefinitionQuery query) {
    if (query.pathToken) {
        auto found = co_await file(source, *query.pathToken);
        if (found) co_return std::vector<SymbolHit>{std::move(*found)};
    }
    // An empty list here is a successful answer without hits, distinct from the failed request
    // that the line below may hand back.
    if (!source.searchable) co_return std::vector<SymbolHit>{};
    auto ask = [root = source.root, name = query.name, context = query.context](TolvanSymbolsClient& client) {
        return client.definitions(root, name, context);
    };
    auto answer = co_await source.calls.run(std::move(ask));
    co_return answer;
}

}  // namespace tolvan::ui
