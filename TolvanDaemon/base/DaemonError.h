#pragma once
// The box's one error type: services, stores, middlewares and routes throw it;
// the route layer and the in-process client turn it into the same APIError.

#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "TolvanCore/base/APIError.h"

namespace tolvan {

// A database server's refusal, carried unchanged to the client.
struct DBError {
    std::optional<std::string> sqlstate;
    std::string message;
    std::optional<std::string> detail;
    std::optional<std::string> hint;
    std::optional<std::int64_t> position;

    // "[<sqlstate>] <message>", or the message alone without a sqlstate.
    std::string description() const { return sqlstate ? "[" + *sqlstate + "] " + message : message; }
    // The statement was cancelled (by request or by its time limit).
    bool isCanceled() const { return sqlstate == "57014"; }

    bool operator==(const DBError&) const = default;
};

enum class ErrorCode {
    NotFound,
    Invalid,
    Conflict,
    LeavesCommits,
    TooLarge,
    Unauthorized,
    Forbidden,
    Busy,
    Database,
    CountChanged,
    Needs,
    Internal,
    Access,
    GitMissing,
    Stopping,
    DiskFull,
};

struct HttpStatus {
    int code = 500;
    std::string reason;
    bool operator==(const HttpStatus&) const = default;
};

class DaemonError : public std::exception {
public:
    DaemonError(ErrorCode code, std::string message);

    static DaemonError notFound(std::string message) { return {ErrorCode::NotFound, std::move(message)}; }
    static DaemonError invalid(std::string message) { return {ErrorCode::Invalid, std::move(message)}; }
    static DaemonError conflict(std::string message) { return {ErrorCode::Conflict, std::move(message)}; }
    static DaemonError forbidden(std::string message) { return {ErrorCode::Forbidden, std::move(message)}; }
    static DaemonError internal(std::string message) { return {ErrorCode::Internal, std::move(message)}; }
    static DaemonError tooLarge(std::string message) { return {ErrorCode::TooLarge, std::move(message)}; }
    static DaemonError unauthorized(std::string message) { return {ErrorCode::Unauthorized, std::move(message)}; }
    static DaemonError countChanged(std::string message) { return {ErrorCode::CountChanged, std::move(message)}; }
    static DaemonError leavesCommits(std::int64_t count, std::string message);
    static DaemonError busy(std::string message, std::int64_t retryAfterSeconds);
    static DaemonError database(DBError error);
    static DaemonError needs(std::string code, std::string message);
    static DaemonError access(std::string code, std::string message, std::optional<std::string> detail = {});
    static DaemonError gitMissing();
    // Work cut short because the box is shutting down.
    static DaemonError stopping();
    // A write that found no room on the disk (or in the quota, or under the
    // file size limit); it names no path, so any caller may see it.
    static DaemonError diskFull();
    // A failed file operation of a store: a write that found no room is
    // diskFull, a DaemonError stays itself, anything else is `internal` with
    // `context` before what failed. A paired device reads `deviceContext`
    // and the system's words instead ("the box could not save this
    // workspace: an input/output error"): what failed names files of the
    // box's data folder, which are not for other computers to learn.
    static DaemonError fileFailure(const std::exception& error, const std::string& context,
                                   std::string_view deviceContext = "the box could not save this change");

    // Any caught exception as a DaemonError; unknown ones become `internal`,
    // except work that ended on its stop request (std::errc::operation_canceled),
    // which becomes `stopping`, and a write that found no room (diskFull).
    static DaemonError wrapping(std::exception_ptr error);

    ErrorCode code() const { return code_; }
    const std::string& message() const { return message_; }
    std::int64_t count() const { return count_; }
    std::int64_t retryAfter() const { return count_; }
    const std::optional<DBError>& dbError() const { return db_; }
    const std::string& customCode() const { return customCode_; }
    const std::optional<std::string>& detail() const { return detail_; }

    APIError apiError() const;
    HttpStatus status() const;
    // The same error as a paired device gets it: where its message names
    // the computer's folders, in words instead.
    DaemonError forDevice() const;
    // The same error with another message for the box's own callers.
    DaemonError withMessage(std::string message) const;
    // An errno as the end of a sentence: "an input/output error".
    static std::string systemWords(const std::error_code& code);

    const char* what() const noexcept override { return message_.c_str(); }
    bool operator==(const DaemonError& other) const;

private:
    ErrorCode code_;
    std::string message_;
    std::int64_t count_ = 0;  // leavesCommits: commits; busy: seconds to wait
    std::optional<DBError> db_;
    std::string customCode_;  // needs, access
    std::optional<std::string> detail_;
    std::optional<std::string> deviceMessage_;
};

}  // namespace tolvan
