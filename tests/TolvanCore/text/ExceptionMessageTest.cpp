/*
 * Checks that an exception pointer is turned into readable text: what() for anything derived from
 * std::exception, otherwise a fallback.
 */
#include "TolvanCore/text/ExceptionMessage.h"

#include <stdexcept>
#include <system_error>

#include <gtest/gtest.h>

namespace tolvan {
namespace {

// Overrides what() directly, so the case shows that the virtual call reaches a type outside the
// standard library.
struct OwnFailure : std::exception {
    const char* what() const noexcept override { return "own failure"; }
};

TEST(ExceptionMessage, TakesWhatOfStandardExceptionsAndTheFallbackOtherwise) {
    const struct {
        const char* name;
        std::exception_ptr error;
        // For system_error the expectation is taken from what() of an equal exception, because the
        // wording of that message differs between standard libraries.
        std::string expected;
    } cases[] = {
        {"runtime_error", std::make_exception_ptr(std::runtime_error("disk full")), "disk full"},
        {"derived what", std::make_exception_ptr(OwnFailure{}), "own failure"},
        {"system_error", std::make_exception_ptr(std::system_error(std::make_error_code(std::errc::io_error), "read")),
         std::system_error(std::make_error_code(std::errc::io_error), "read").what()},
        {"not an exception", std::make_exception_ptr(42), "fallback"},
        {"null", nullptr, "fallback"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(exceptionMessage(c.error, "fallback"), c.expected);
    }
    // Without a second argument the fallback is "unknown error".
    EXPECT_EQ(exceptionMessage(std::make_exception_ptr(42)), "unknown error");
}

}  // namespace
}  // namespace tolvan
