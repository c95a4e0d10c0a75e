#include "TolvanDaemon/base/DaemonError.h"

#include <cerrno>
#include <filesystem>
#include <new>
#include <system_error>

#include <gtest/gtest.h>

#include "TolvanCore/io/AtomicFile.h"

namespace tolvan {
namespace {

TEST(DaemonError, MapsEveryCaseToCodeAndStatus) {
    const struct {
        DaemonError error;
        const char* code;
        int status;
    } cases[] = {
        {DaemonError::notFound("x"), "not_found", 404},
        {DaemonError::invalid("x"), "invalid", 400},
        {DaemonError::conflict("x"), "conflict", 409},
        {DaemonError::leavesCommits(3, "x"), "leaves_commits", 409},
        {DaemonError::tooLarge("x"), "too_large", 413},
        {DaemonError::unauthorized("x"), "unauthorized", 401},
        {DaemonError::forbidden("x"), "forbidden", 403},
        {DaemonError::busy("x", 1), "busy", 429},
        {DaemonError::database({"25006", "read only"}), "db_error", 403},
        {DaemonError::database({"57014", "cancelled"}), "db_error", 408},
        {DaemonError::database({"28P01", "auth"}), "db_error", 502},
        {DaemonError::database({"42P01", "no table"}), "db_error", 400},
        {DaemonError::database({std::nullopt, "down"}), "db_unavailable", 502},
        {DaemonError::countChanged("x"), "count_changed", 409},
        {DaemonError::needs("needs_password", "x"), "needs_password", 409},
        {DaemonError::internal("x"), "internal", 500},
        {DaemonError::access("device_removed", "x"), "device_removed", 401},
        {DaemonError::gitMissing(), "git_missing", 503},
        {DaemonError::stopping(), "unavailable", 503},
        {DaemonError::diskFull(), "disk_full", 507},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(c.error.apiError().code, c.code);
        EXPECT_EQ(c.error.status().code, c.status);
    }
}

TEST(DaemonError, CarriesPayloadIntoTheApiError) {
    EXPECT_EQ(DaemonError::leavesCommits(3, "x").apiError().detail, "3");
    const DBError db{"25006", "read only", "d", "h", 7};
    const APIError api = DaemonError::database(db).apiError();
    EXPECT_EQ(api.message, "read only");
    EXPECT_EQ(api.sqlstate, "25006");
    EXPECT_EQ(api.detail, "d");
    EXPECT_EQ(api.hint, "h");
    EXPECT_EQ(api.position, 7);
    EXPECT_FALSE(DaemonError::busy("x", 1).apiError().detail.has_value());
}

TEST(DaemonError, WrapsForeignErrors) {
    EXPECT_EQ(DaemonError::wrapping(std::make_exception_ptr(DaemonError::notFound("a"))), DaemonError::notFound("a"));
    EXPECT_EQ(DaemonError::wrapping(std::make_exception_ptr(DBError{"1", "m"})).code(), ErrorCode::Database);
    EXPECT_EQ(DaemonError::wrapping(std::make_exception_ptr(std::runtime_error("boom"))),
              DaemonError::internal("boom"));
    // Work its stop request ended is the box stopping, not an internal fault.
    EXPECT_EQ(DaemonError::wrapping(
                  std::make_exception_ptr(std::system_error(std::make_error_code(std::errc::operation_canceled)))),
              DaemonError::stopping());
    const std::system_error refused(std::make_error_code(std::errc::connection_refused), "connect");
    EXPECT_EQ(DaemonError::wrapping(std::make_exception_ptr(refused)), DaemonError::internal(refused.what()));
}

TEST(DaemonError, AWriteWithoutRoomIsTheDiskFullAnswerAndNamesNoPath) {
    const struct {
        const char* name;
        std::exception_ptr error;
        bool full;
    } cases[] = {
        {"ENOSPC", std::make_exception_ptr(WriteError(ENOSPC, std::generic_category(), "cannot write /home/a/x")),
         true},
        {"EDQUOT", std::make_exception_ptr(WriteError(EDQUOT, std::system_category(), "cannot flush /home/a/x")), true},
        {"EFBIG", std::make_exception_ptr(WriteError(EFBIG, std::generic_category(), "cannot write /home/a/x")), true},
        {"EACCES", std::make_exception_ptr(WriteError(EACCES, std::generic_category(), "cannot write /home/a/x")),
         false},
        // A read over its cap says EFBIG too: that is no full disk.
        {"read EFBIG", std::make_exception_ptr(std::system_error(EFBIG, std::generic_category(), "file too large")),
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const DaemonError wrapped = DaemonError::wrapping(c.error);
        EXPECT_EQ(wrapped.code() == ErrorCode::DiskFull, c.full);
        try {
            std::rethrow_exception(c.error);
        } catch (const std::exception& e) {
            const DaemonError stored = DaemonError::fileFailure(e, "cannot save");
            EXPECT_EQ(stored.code() == ErrorCode::DiskFull, c.full);
            if (c.full) {
                EXPECT_EQ(stored.message().find('/'), std::string::npos);
                EXPECT_NE(stored.message().find("disk is full"), std::string::npos);
            }
        }
    }
}

// What each step of the atomic writer (and any other system call) can fail
// with: the box's own callers keep the whole text, a device reads words.
TEST(DaemonError, AFailureInTheSystemTellsADeviceInWordsWithTheSameStatus) {
    const std::string secret = "/home/ada/.local/share/tolvanbox/investigations/x.json";
    const struct {
        const char* name;
        std::exception_ptr error;
        const char* deviceMessage;
    } cases[] = {
        {"write EIO", std::make_exception_ptr(WriteError(EIO, std::generic_category(), "cannot write " + secret)),
         "the box could not save this workspace: an input/output error"},
        {"fsync EIO", std::make_exception_ptr(WriteError(EIO, std::generic_category(), "cannot flush " + secret)),
         "the box could not save this workspace: an input/output error"},
        {"rename EROFS",
         std::make_exception_ptr(WriteError(EROFS, std::generic_category(), "cannot replace " + secret)),
         "the box could not save this workspace: a read-only file system"},
        {"openat EMFILE",
         std::make_exception_ptr(
             WriteError(EMFILE, std::generic_category(), "cannot create a temporary file beside " + secret)),
         "the box could not save this workspace: too many open files"},
        {"openat ENOMEM", std::make_exception_ptr(std::system_error(ENOMEM, std::system_category(), "open " + secret)),
         "the box could not save this workspace: not enough memory"},
        {"a path of the file system library",
         std::make_exception_ptr(
             std::filesystem::filesystem_error("cannot list", secret, std::make_error_code(std::errc::io_error))),
         "the box could not save this workspace: an input/output error"},
        {"no memory", std::make_exception_ptr(std::bad_alloc()),
         "the box could not save this workspace: not enough memory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            std::rethrow_exception(c.error);
        } catch (const std::exception& e) {
            const DaemonError stored =
                DaemonError::fileFailure(e, "cannot write investigation x", "the box could not save this workspace");
            EXPECT_EQ(stored, DaemonError::internal(std::string("cannot write investigation x: ") + e.what()));
            const DaemonError told = stored.forDevice();
            EXPECT_EQ(told.status(), stored.status());
            EXPECT_EQ(told.apiError().code, stored.apiError().code);
            EXPECT_EQ(told.message(), c.deviceMessage);
        }
        // Unwrapped by a store, a device still reads no path.
        const DaemonError wrapped = DaemonError::wrapping(c.error);
        EXPECT_EQ(wrapped.forDevice().message().find("/home"), std::string::npos) << wrapped.forDevice().message();
        EXPECT_EQ(wrapped.forDevice().status().code, 500);
    }
    // An error that names no file reads the same everywhere.
    EXPECT_EQ(DaemonError::notFound("no investigation x").forDevice(), DaemonError::notFound("no investigation x"));
}

}  // namespace
}  // namespace tolvan
