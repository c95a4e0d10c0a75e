/*
 * Answers HTTP requests about files: it manages the roots, lists, reads, finds and searches files,
 * and writes them. Registration builds one short-lived bundle of shared services, and the route
 * functions copy the pointers they need into their handlers, so handlers keep the services alive
 * after the bundle is gone. A handler checks the caller or the parameters where needed and leaves
 * the file work to the file service. Raw bytes leave in one of three ways, chosen by size and by
 * what the kernel has cached. A write from this computer goes straight to the service, while one
 * from elsewhere passes a gate and the project's own switches first.
 */
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "TolvanCore/client/wire/FilesWire.h"
#include "TolvanCore/files/FileContent.h"
#include "TolvanCore/files/FileEntry.h"
#include "TolvanCore/files/FileHit.h"
#include "TolvanCore/files/FileRoot.h"
#include "TolvanCore/files/SearchScope.h"
#include "TolvanCore/files/SearchScopeInfo.h"
#include "TolvanCore/files/TextSearchRequest.h"
#include "TolvanCore/files/TextSearchResult.h"
#include "TolvanCore/files/WriteFileRequest.h"
#include "TolvanCore/files/WriteFileResult.h"
#include "TolvanCore/git/RemoteGitWrite.h"
#include "TolvanDaemon/base/DaemonError.h"
#include "TolvanDaemon/base/RemoteWriteLog.h"
#include "TolvanDaemon/files/FileService.h"
#include "TolvanDaemon/http/Principal.h"
#include "TolvanDaemon/http/RouteCoding.h"
#include "TolvanDaemon/http/Router.h"
#include "TolvanDaemon/routes/Gates.h"
#include "TolvanDaemon/routes/RemoteGate.h"
#include "TolvanDaemon/routes/Routes.h"
#include "TolvanDaemon/routes/WireRoutes.h"
#include "TolvanDaemon/workspace/ProjectStore.h"

namespace tolvan {
namespace {

constexpr std::int64_t kDefaultFindLimit = 50;

// A missing, empty or non-decimal "limit" asks for the default; the service
// clamps whatever comes.
std::int64_t findLimit(const RequestContext& context) {
    const auto text = context.query("limit");
    if (!text || text->empty()) return kDefaultFindLimit;
    std::string_view digits = *text;
    // std::from_chars accepts a minus sign but no plus, so one leading plus is taken off by hand:
    // "+20" gives 20.
    if (digits.starts_with('+')) digits.remove_prefix(1);
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // The whole text must be a number that fits: "20x" stops early and an overflowing value
    // reports an error, so both give 50. The last test catches "+-5", which would otherwise parse
    // as -5 once its plus is gone. A plain "-5" does pass and reaches the service as it is.
    if (error != std::errc{} || end != digits.data() + digits.size() || digits.empty() ||
        (text->starts_with('+') && digits.starts_with('-')))
        return kDefaultFindLimit;
    return value;
}

// A raw file up to this size is read whole and answered; a larger one is sent
// as it is read, so a client that reads slowly holds a piece of it, not all.
constexpr std::int64_t kStreamRawAbove = 1024 * 1024;
// The most one streamed answer holds in its buffer at a time. A file one byte over 1 MiB takes
// five full reads: four of 262144 bytes and one of a single byte.
constexpr std::size_t kRawPieceBytes = 256 * 1024;
// A file up to this size goes out copied with its head, in one write: a
// copy that small costs less than the calls that send from the file.
constexpr std::int64_t kCopyRawUpTo = 16 * 1024;

// Sends the file's first `size` bytes (its size when opened) with that
// length. A file that shrank meanwhile cuts the body short, which the client
// sees as incomplete, never as whole.
Response streamedRaw(FileAccess::RawFile opened) {
    // The callback shares ownership of the opened file, because it leaves this function inside the
    // response and still needs the descriptor then.
    auto file = std::make_shared<FileAccess::RawFile>(std::move(opened));
    Response response = Response::streamed("application/octet-stream", [file](ChunkWriter& out) {
        std::string piece(std::min<std::size_t>(kRawPieceBytes, static_cast<std::size_t>(file->size)), '\0');
        std::int64_t at = 0;
        while (at < file->size) {
            // Capped by what is left of the size at opening, so bytes appended to the file
            // meanwhile are never sent and the body cannot exceed the stated length.
            const std::size_t want = std::min<std::size_t>(piece.size(), static_cast<std::size_t>(file->size - at));
            ssize_t n;
            // pread takes its offset from the argument and not from the descriptor's position. A
            // call interrupted by a signal has read nothing and is simply repeated.
            do n = ::pread(file->file.fd(), piece.data(), want, at);
            while (n < 0 && errno == EINTR);
            // Zero is the end of the file while bytes are still owed, a negative count is a read
            // error. Without this test a shrunken file would loop forever, since the offset would
            // stop advancing.
            if (n <= 0) throw std::runtime_error("the file ended before its length");
            // A false result from the writer ends the stream quietly, with no further reads.
            if (!out.write(std::string_view(piece.data(), static_cast<std::size_t>(n)))) return;
            // Advances by what was read, not by what was wanted, since pread may return fewer
            // bytes.
            at += n;
        }
    });
    response.streamLength = static_cast<std::uint64_t>(file->size);
    return response;
}

// Refuses a parameter that is missing, but lets an empty value through to the caller.
std::string requiredQuery(const RequestContext& context, std::string_view name) {
    auto value = context.query(name);
    if (!value) throw DaemonError::invalid("missing query parameter " + std::string(name));
    return std::move(*value);
}

}  // namespace

// The switches are looked up on each write under the root's owning project, while the write itself
// goes to the root that was named. With file writes off, the refusal is thrown inside the gate's
// run before anything is written. The last argument of the write is true when the project does not
// allow remote git writes.
WriteFileResult remoteFileWrite(const RemoteGate& gate, ProjectStore& projects, FileService& files,
                                const std::string& root, const WriteFileRequest& request) {
    return gate.run([&] {
        const std::string owner = projectRoot(root);
        if (!projects.allowsRemoteFileWrites(owner))
            throw RemoteGate::Refusal(
                "file edits from other devices are off for this project, turn them on on the computer (Settings → "
                "Projects → File Edits)");
        return files.access().write(root, request, !projects.allowsRemoteGitWrites(owner));
    });
}

// What the routes below stand on: the group and what registerFileRoutes is given.
struct routes::Files {
    // A reference used while registering; handlers must not capture it or this struct, only copies
    // of the pointers below.
    RouteGroup& v1;
    std::shared_ptr<FileService> files;
    std::shared_ptr<ProjectStore> projects;
    std::shared_ptr<BasicRemoteWriteLog<RemoteGitWrite>> remoteWrites;
};

void routes::fileRoots(const Files& at, Serves<wire::fileRoots>) {
    route(at.v1, wire::fileRoots, [files = at.files](RequestContext&) { return files->roots(); });
}

void routes::saveFileRoot(const Files& at, Serves<wire::saveFileRoot>) {
    route(at.v1, wire::saveFileRoot, [files = at.files](RequestContext& context) {
        // The caller is checked before the body is decoded, so another device gets this refusal
        // whatever it sent.
        if (!isThisComputer(context.principal()))
            throw DaemonError::invalid("file roots can only be added from this machine");
        const auto root = decodeBody<FileRoot>(context);
        if (root.id != context.pathParam("id")) throw DaemonError::invalid("id in body does not match the path");
        return files->saveRoot(root);
    });
}

void routes::deleteFileRoot(const Files& at, Serves<wire::deleteFileRoot>) {
    route(at.v1, wire::deleteFileRoot, [files = at.files, projects = at.projects](RequestContext& context) {
        if (!isThisComputer(context.principal()))
            throw DaemonError::invalid("file roots can only be removed from this machine");
        const std::string& id = context.pathParam("id");
        // The root goes first: if its removal throws, the project keeps its folder member.
        files->removeRoot(id);
        projects->removeMember(id, ProjectSharing::Kind::Folder);
    });
}

void routes::listFiles(const Files& at, Serves<wire::listFiles>) {
    route(at.v1, wire::listFiles, [files = at.files](RequestContext& context) {
        return files->list(context.pathParam("root"), context.query("dir").value_or(""));
    });
}

void routes::readFile(const Files& at, Serves<wire::readFile>) {
    route(at.v1, wire::readFile, [files = at.files](RequestContext& context) {
        const std::string path = requiredQuery(context, "path");
        std::optional<std::string> ifNoneMatch = context.header("If-None-Match");
        // An empty header counts as none, so the read is then unconditional.
        if (ifNoneMatch && ifNoneMatch->empty()) ifNoneMatch.reset();
        // No content means the file still matches the client's tag. The 304 below then sends that
        // same tag back.
        const auto content = files->access().read(context.pathParam("root"), path, ifNoneMatch);
        Response response;
        if (!content) {
            response.status = 304;
            response.setHeader("ETag", ifNoneMatch.value_or(""));
            response.setHeader("Content-Length", "0");
        } else {
            response = jsonResponse(*content);
        }
        // Set on both answers, so HTTP caches keep no copy of file contents.
        response.setHeader("Cache-Control", "no-store");
        return response;
    });
}

// Served by readFile's route, which answers 304 to an If-None-Match that
// still holds.
void routes::readFileIfChanged(const Files&, Serves<wire::readFileIfChanged>) {}

// A small file the kernel holds already is answered on the I/O thread:
// handing it to a worker and back would cost more than the read. Any
// other read, and every refusal, is the worker's.
void routes::rawFile(const Files& at, Serves<wire::rawFile>) {
    route(
        at.v1, wire::rawFile,
        [files = at.files](RequestContext& context) {
            const std::string path = requiredQuery(context, "path");
            Response response;
            // A file whose pages the kernel holds goes from there to the
            // socket; any other is read here first.
            const auto sendFrom = [&response](FileAccess::RawFile file) {
                // The size from opening becomes the length to send; only the handle moves into the
                // response.
                response.fileBytes = static_cast<std::uint64_t>(file.size);
                response.file = std::make_shared<const FileHandle>(std::move(file.file));
            };
            // On a worker, where blocking is allowed, size decides. A 2 MiB file is streamed, a
            // cached 300 KiB file is sent from its handle, and the same file uncached, or a 10 KiB
            // one, is read into the body. Exactly 1 MiB is not streamed.
            if (context.mayWait()) {
                FileAccess::RawFile file = files->access().openRaw(context.pathParam("root"), path);
                // Returns early because the streamed response already carries its content type,
                // which is added below for the other ways.
                if (file.size > kStreamRawAbove) return streamedRaw(std::move(file));
                if (file.size > kCopyRawUpTo && FileAccess::isCached(file)) sendFrom(std::move(file));
                else response.body = FileAccess::readRaw(file, path);
            } else if (auto ready =
                           files->access().rawFileWithoutWaiting(context.pathParam("root"), path, kCopyRawUpTo)) {
                // The ready result holds either the bytes themselves or an opened file to send
                // from.
                if (auto* bytes = std::get_if<std::string>(&*ready)) response.body = std::move(*bytes);
                else sendFrom(std::move(std::get<FileAccess::RawFile>(*ready)));
            } else {
                context.runOnWorker();
            }
            // The length is the server's to state, from the body.
            response.headers.emplace_back("Content-Type", "application/octet-stream");
            return response;
        },
        RouteRuns::AtOnceIfReady);
}

void routes::findFiles(const Files& at, Serves<wire::findFiles>) {
    route(at.v1, wire::findFiles, [files = at.files](RequestContext& context) {
        return files->access().findFiles(context.pathParam("root"), context.query("q").value_or(""),
                                         findLimit(context));
    });
}

void routes::searchText(const Files& at, Serves<wire::searchText>) {
    // The search gets the request's stop token, so it can end before it has gone through the whole
    // root.
    route(at.v1, wire::searchText, [files = at.files](RequestContext& context, const TextSearchRequest& request) {
        return files->access().search(context.pathParam("root"), request, context.stopToken());
    });
}

void routes::searchScope(const Files& at, Serves<wire::searchScope>) {
    route(at.v1, wire::searchScope,
          [files = at.files](RequestContext& context) { return files->storage().scope(context.pathParam("root")); });
}

void routes::setSearchScope(const Files& at, Serves<wire::setSearchScope>) {
    route(at.v1, wire::setSearchScope, [files = at.files](RequestContext& context, const SearchScope& scope) {
        return files->storage().setScope(context.pathParam("root"), scope);
    });
}

void routes::writeFile(const Files& at, Serves<wire::writeFile>) {
    route(at.v1, wire::writeFile,
          [files = at.files, projects = at.projects, remoteWrites = at.remoteWrites](RequestContext& context,
                                                                                     const WriteFileRequest& request) {
              const std::string& root = context.pathParam("root");
              // Writes from this computer skip the gate and the project switches, and pass false
              // where a remote write passes the git restriction.
              if (isThisComputer(context.principal())) return files->access().write(root, request, false);
              // The create flag only picks the wording of the action here; the write receives the
              // whole request and sees the flag itself.
              const RemoteGate gate{.log = remoteWrites,
                                    .from = context.origin(),
                                    .action = request.create ? "new file" : "save file",
                                    .checkout = root,
                                    .path = request.path};
              return remoteFileWrite(gate, *projects, *files, root, request);
          });
}

void registerFileRoutes(RouteGroup& v1, std::shared_ptr<FileService> files, std::shared_ptr<ProjectStore> projects,
                        std::shared_ptr<BasicRemoteWriteLog<RemoteGitWrite>> remoteWrites) {
    // Lives only for this call, which is enough because each handler has copied its pointers by
    // the time it is registered.
    const routes::Files at{v1, files, projects, remoteWrites};
    routes::fileRoots(at, {});
    routes::saveFileRoot(at, {});
    routes::deleteFileRoot(at, {});
    routes::listFiles(at, {});
    routes::readFile(at, {});
    routes::readFileIfChanged(at, {});
    routes::rawFile(at, {});
    routes::findFiles(at, {});
    routes::searchText(at, {});
    routes::searchScope(at, {});
    routes::setSearchScope(at, {});
    routes::writeFile(at, {});
}

}  // namespace tolvan
