/*
 * Reads a store's state file and gets a damaged one out of the way before the store can save over
 * it. StateFile::load() takes the bytes from readOrSetAside(), which judges size and file kind,
 * then decodes them and asks corruptFaultOf() when decoding throws. A fault from either step ends
 * in setAside(), which renames through moveCorruptFileAside() and logs the result.
 */
#include "TolvanDaemon/base/CorruptFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <utility>

#include "TolvanCore/json/RecordCoding.h"

namespace tolvan {
namespace {

bool isBlank(std::string_view bytes) { return bytes.find_first_not_of(" \t\r\n") == std::string_view::npos; }

// Renames only when nothing is at `to`; false when something is.
bool renameWithoutReplacing(const std::filesystem::path& from, const std::filesystem::path& to, FileSystem& files) {
    // files.move() is relied on to throw EEXIST for a taken name, which becomes false and not an
    // error. EINVAL and ENOSYS lead on to link(). Between link() and unlink() the file has both
    // names, so its content is at no moment without one.
    try {
        files.move(from, to);
        return true;
    } catch (const std::system_error& e) {
        const int err = e.code().value();
        if (err == EEXIST) return false;
        if (err != EINVAL && err != ENOSYS) throw;
    }
    // File systems without RENAME_NOREPLACE: link() refuses an existing name too.
    if (::link(from.c_str(), to.c_str()) != 0) {
        if (errno == EEXIST) return false;
        throw std::system_error(errno, std::generic_category(), "cannot move aside " + from.string());
    }
    ::unlink(from.c_str());
    return true;
}

}  // namespace

std::filesystem::path moveCorruptFileAside(const std::filesystem::path& file, FileSystem& files) {
    // No name is tested beforehand: the rename itself finds out, so a name taken meanwhile just
    // leads to the next n. With state.json.corrupt present, n = 1 answers false and n = 2 gives
    // state.json.corrupt-2. After 9999 taken names the search ends with EEXIST.
    for (int n = 1; n < 10000; ++n) {
        std::filesystem::path target = file;
        target += n == 1 ? ".corrupt" : ".corrupt-" + std::to_string(n);
        if (renameWithoutReplacing(file, target, files)) return target;
    }
    throw std::system_error(EEXIST, std::generic_category(), "cannot move aside " + file.string());
}

CorruptFault corruptFaultOf(std::string_view bytes) {
    // Meant for bytes whose decoding failed: any valid JSON gives Unexpected here. Blank text is
    // tested first, as it is no JSON either and would come out as NotJSON.
    if (isBlank(bytes)) return CorruptFault::Empty;
    return Json::accept(bytes) ? CorruptFault::Unexpected : CorruptFault::NotJSON;
}

std::string keptReadable(std::string_view records, std::size_t count) {
    return "went on with what could be read (" + std::string(records) + ": " + std::to_string(count) + ")";
}

bool forEachReadableElement(std::string_view bytes, const std::function<void(const Json&)>& take) {
    const Json array = parseJson(bytes);
    if (!array.is_array()) throw DecodeError("expected an array, found " + coding::typeName(array));
    bool whole = true;
    for (const Json& element : array) {
        // For [good, bad, good] `take` runs three times and the answer is false. What `take`
        // changed before it threw is not undone, so it should store an element only once that is
        // fully decoded.
        try {
            take(element);
        } catch (const std::exception&) {
            whole = false;
        }
    }
    return whole;
}

// An empty `log` is replaced, so setAside() can call log_ untested. `files` is kept as a pointer
// and must outlive this object.
StateFile::StateFile(std::filesystem::path path, std::string holds, std::size_t maxBytes, LogSink log,
                     FileSystem& files)
    : path_(std::move(path)),
      holds_(std::move(holds)),
      maxBytes_(maxBytes),
      log_(log ? std::move(log) : standardErrorSink()),
      files_(&files) {}

std::optional<std::string> StateFile::readOrSetAside(const std::function<std::string()>& outcome,
                                                     std::optional<std::filesystem::path>& movedTo) const {
    try {
        return files_->read(path_, maxBytes_);
    } catch (const std::system_error& e) {
        std::optional<CorruptFault> fault;
        struct stat st {};
        // EFBIG is taken as a file over maxBytes_. stat() follows links, so a link to a folder
        // counts as Folder; when stat() fails, no fault is set and the read error goes on to the
        // caller.
        if (e.code().value() == EFBIG) {
            fault = CorruptFault::TooLarge;
        } else if (::stat(path_.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
            fault = S_ISDIR(st.st_mode) ? CorruptFault::Folder : CorruptFault::NotAFile;
        }
        // A regular file that cannot be read says nothing about its content.
        if (!fault) throw;
        // load() has decoded nothing yet, so outcome() describes an empty value here.
        movedTo = setAside(*fault, outcome());
        return std::nullopt;
    }
}

std::filesystem::path StateFile::setAside(CorruptFault fault, std::string_view outcome) const {
    const std::string what = "tolvand: " + path_.string() + " " + faultText(fault);
    try {
        const std::filesystem::path aside = moveCorruptFileAside(path_, *files_);
        log_(asOneLine(what + "; moved it to " + aside.string() + " and " + std::string(outcome)));
        return aside;
    } catch (const std::system_error& e) {
        // Going on without the file would let the next save overwrite it.
        log_(asOneLine(what + " and could not be moved aside (" + e.what() + "); it stays as it is"));
        throw;
    }
}

std::string StateFile::faultText(CorruptFault fault) const {
    switch (fault) {
        case CorruptFault::Empty: return "is empty";
        case CorruptFault::NotJSON: return "is not valid JSON";
        case CorruptFault::Unexpected: return "does not read as " + holds_;
        case CorruptFault::Folder: return "is a folder, not a file";
        case CorruptFault::NotAFile: return "is not a regular file";
        case CorruptFault::TooLarge: return "is larger than " + std::to_string(maxBytes_) + " bytes";
    }
    return "cannot be read";
}

}  // namespace tolvan
