/*
 * Turns failures of the box into one error value, and that value into what a client gets. The
 * factories and wrapping() build a DaemonError; apiError() gives its body and status() its HTTP
 * status, both chosen by code_. Two wordings can travel together: message_ for the box's own
 * callers, and deviceMessage_, which forDevice() puts in its place. That has to happen before
 * apiError(), which reads message_ alone.
 */
#include "TolvanDaemon/base/DaemonError.h"

#include <cctype>
#include <cerrno>
#include <new>
#include <string_view>
#include <system_error>

#include "TolvanCore/base/ErrorCodes.h"
#include "TolvanCore/io/AtomicFile.h"
#include "TolvanCore/json/DecodeError.h"
#include "TolvanCore/text/ExceptionMessage.h"
#include "TolvanCore/write/RowCountChanged.h"

namespace tolvan {

DaemonError::DaemonError(ErrorCode code, std::string message) : code_(code), message_(std::move(message)) {}

// count_ has one meaning per code: commits here, seconds in busy(). apiError() sends the commits
// as detail but leaves the seconds out, so a caller takes those from retryAfter().
DaemonError DaemonError::leavesCommits(std::int64_t count, std::string message) {
    DaemonError e(ErrorCode::LeavesCommits, std::move(message));
    e.count_ = count;
    return e;
}

DaemonError DaemonError::busy(std::string message, std::int64_t retryAfterSeconds) {
    DaemonError e(ErrorCode::Busy, std::move(message));
    e.count_ = retryAfterSeconds;
    return e;
}

DaemonError DaemonError::database(DBError error) {
    // The message is copied before `error` is moved away. apiError() and status() read db_
    // unchecked for this code, so a Database error has to be built here and not through the
    // constructor.
    DaemonError e(ErrorCode::Database, error.message);
    e.db_ = std::move(error);
    return e;
}

DaemonError DaemonError::needs(std::string code, std::string message) {
    DaemonError e(ErrorCode::Needs, std::move(message));
    e.customCode_ = std::move(code);
    return e;
}

DaemonError DaemonError::access(std::string code, std::string message, std::optional<std::string> detail) {
    DaemonError e(ErrorCode::Access, std::move(message));
    e.customCode_ = std::move(code);
    e.detail_ = std::move(detail);
    return e;
}

DaemonError DaemonError::gitMissing() {
    return DaemonError(ErrorCode::GitMissing,
                       "Git is not installed on this computer. Install git with your package manager "
                       "(for example apt install git), then Check Again.");
}

DaemonError DaemonError::stopping() {
    return DaemonError(ErrorCode::Stopping, "the box is stopping, try again once it has started again");
}

DaemonError DaemonError::diskFull() {
    return DaemonError(ErrorCode::DiskFull,
                       "the disk is full, so nothing was saved: free some space on the box's computer and try again");
}

namespace {

// The words a device reads for a failure that happened in the system.
std::string deviceWords(const std::exception& error) {
    // what() is left out, since it may name a path; a device learns only the kind of failure.
    if (const auto* system = dynamic_cast<const std::system_error*>(&error))
        return DaemonError::systemWords(system->code());
    if (dynamic_cast<const std::bad_alloc*>(&error)) return "not enough memory";
    return "an unexpected error";
}

}  // namespace

std::string DaemonError::systemWords(const std::error_code& code) {
    // The values are errno numbers only in these two categories. The same number in another
    // category means something else, so that one falls through to its own message.
    if (code.category() == std::generic_category() || code.category() == std::system_category()) {
        switch (code.value()) {
            case EIO: return "an input/output error";
            case ENOSPC:
            case EDQUOT:
            case EFBIG: return "no room on the disk";
            case EMFILE:
            case ENFILE: return "too many open files";
            case ENOMEM: return "not enough memory";
            case EACCES:
            case EPERM: return "permission denied";
            case EROFS: return "a read-only file system";
            case EAGAIN: return "the system was busy";
            case EINTR: return "an interrupted call";
            case ENOENT:
            case ENOTDIR: return "a folder that is gone";
            default: break;
        }
    }
    // The words follow a colon, so "Connection refused" becomes "connection refused". The cast to
    // unsigned char is needed because tolower() is undefined for a negative char other than EOF.
    std::string words = code.message();
    if (!words.empty()) words[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(words[0])));
    return words;
}

DaemonError DaemonError::fileFailure(const std::exception& error, const std::string& context,
                                     std::string_view deviceContext) {
    // Tested first, so that an error which already has its code and status keeps them and gains no
    // context.
    if (const auto* daemon = dynamic_cast<const DaemonError*>(&error)) return *daemon;
    if (const auto* write = dynamic_cast<const WriteError*>(&error); write && isNoRoom(write->code()))
        return diskFull();
    // With the context "cannot save" and EIO, message_ is "cannot save: " plus what(), while a
    // device reads "the box could not save this change: an input/output error".
    DaemonError failure = internal(context + ": " + error.what());
    failure.deviceMessage_ = std::string(deviceContext) + ": " + deviceWords(error);
    return failure;
}

// Only message_ changes; the device wording stays, which wrapping() relies on.
DaemonError DaemonError::withMessage(std::string message) const {
    DaemonError out = *this;
    out.message_ = std::move(message);
    return out;
}

// An error without a device wording keeps its message. The copy keeps deviceMessage_, so a second
// call changes nothing.
DaemonError DaemonError::forDevice() const {
    DaemonError out = *this;
    if (deviceMessage_) out.message_ = *deviceMessage_;
    return out;
}

DaemonError DaemonError::wrapping(std::exception_ptr error) {
    // Rethrowing lets the handlers sort the error by type. They are tried from top to bottom, so a
    // handler for a derived type has to stand above the one for its base. `error` must not be
    // null, which std::rethrow_exception() does not allow.
    try {
        std::rethrow_exception(error);
    } catch (const DaemonError& e) {
        return e;
    } catch (const DBError& e) {
        return database(e);
    } catch (const RowCountChanged& e) {
        return countChanged(e.message);
    } catch (const WriteError& e) {
        if (isNoRoom(e.code())) return diskFull();
        // withMessage() drops the "cannot save: " prefix for the box's own callers and leaves the
        // device wording in place.
        return fileFailure(e, "cannot save", "the box could not save this change").withMessage(e.what());
    } catch (const std::system_error& e) {
        // A request's stop token fires when the box shuts down (or the client
        // is gone, when nobody reads the answer): the work was not at fault.
        if (e.code() == std::errc::operation_canceled) return stopping();
        // Its text may name any path of the computer's.
        return fileFailure(e, "failed", "the box could not finish this request").withMessage(e.what());
    } catch (...) {
        return internal(exceptionMessage(std::current_exception()));
    }
}

APIError DaemonError::apiError() const {
    // Indexed by ErrorCode; Needs and Access carry their own code.
    static constexpr std::string_view kCodes[] = {
        notFoundCode,
        invalidCode,
        conflictCode,
        leavesCommitsCode,
        tooLargeCode,
        unauthorizedCode,
        forbiddenCode,
        busyCode,
        dbErrorCode,
        countChangedCode,
        "",
        internalCode,
        "",
        gitMissingCode,
        unavailableCode,
        diskFullCode,
    };
    // The place in kCodes is the enumerator's value, so a new ErrorCode needs its entry at the
    // same position. NotFound is 0; Needs is 10 and Access 12, whose empty entries the switch
    // replaces with customCode_.
    APIError out(std::string(kCodes[static_cast<int>(code_)]), message_);
    switch (code_) {
        case ErrorCode::LeavesCommits: out.detail = std::to_string(count_); break;
        case ErrorCode::Database:
            // Without a sqlstate the client reads dbUnavailableCode, in step with the 502 of
            // status().
            out.code = db_->sqlstate ? dbErrorCode : dbUnavailableCode;
            out.sqlstate = db_->sqlstate;
            out.detail = db_->detail;
            out.hint = db_->hint;
            out.position = db_->position;
            break;
        case ErrorCode::Needs: out.code = customCode_; break;
        case ErrorCode::Access:
            out.code = customCode_;
            out.detail = detail_;
            break;
        default: break;
    }
    return out;
}

HttpStatus DaemonError::status() const {
    switch (code_) {
        case ErrorCode::NotFound: return {404, "Not Found"};
        case ErrorCode::Invalid: return {400, "Bad Request"};
        case ErrorCode::Conflict:
        case ErrorCode::LeavesCommits:
        case ErrorCode::CountChanged:
        case ErrorCode::Needs: return {409, "Conflict"};
        case ErrorCode::TooLarge: return {413, "Content Too Large"};
        case ErrorCode::Unauthorized:
        case ErrorCode::Access: return {401, "Unauthorized"};
        case ErrorCode::Forbidden: return {403, "Forbidden"};
        case ErrorCode::Busy: return {429, "Too Many Requests"};
        case ErrorCode::Internal: return {500, "Internal Server Error"};
        case ErrorCode::GitMissing:
        case ErrorCode::Stopping: return {503, "Service Unavailable"};
        case ErrorCode::DiskFull: return {507, "Insufficient Storage"};
        case ErrorCode::Database: {
            // The exact states are tested before the prefix, and the rest is 400: 57014, which
            // isCanceled() knows too, gives 408, 28000 and 28P01 both give 502, and 42601 gives
            // 400.
            const auto& state = db_->sqlstate;
            if (!state) return {502, "Bad Gateway"};
            if (*state == "25006") return {403, "Forbidden"};
            if (*state == "57014") return {408, "Request Timeout"};
            if (state->starts_with("28")) return {502, "Bad Gateway"};
            return {400, "Bad Request"};
        }
    }
    // Every enumerator returns above; this serves a value outside the enum.
    return {500, "Internal Server Error"};
}

bool DaemonError::operator==(const DaemonError& o) const {
    // deviceMessage_ is not compared, so two errors that differ in their device wording alone are
    // equal.
    return code_ == o.code_ && message_ == o.message_ && count_ == o.count_ && db_ == o.db_ &&
           customCode_ == o.customCode_ && detail_ == o.detail_;
}

}  // namespace tolvan
