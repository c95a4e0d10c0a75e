/*
 * Checks that hasConflictMarkers reports true only when a line starting with exactly seven "<",
 * then a space or the line's end, has a matching line of seven ">" somewhere after it.
 */
#include "TolvanCore/gitparsers/ConflictMarkers.h"

#include <gtest/gtest.h>

namespace tolvan {
namespace {

TEST(ConflictMarkers, NeedAnOpeningLineFollowedByAClosingOne) {
    const struct {
        const char* text;
        bool markers;
    } cases[] = {
        {"a\n<<<<<<< HEAD\nours\n=======\ntheirs\n>>>>>>> feature/login\nb\n", true},
        {"<<<<<<<\nx\n>>>>>>>", true},
        {"<<<<<<< ours\n>>>>>>>\n", true},
        {"<<<<<<< HEAD\r\nx\r\n>>>>>>> topic\r\n", true},
        {"<<<<<<< HEAD\nours\n=======\ntheirs\n", false},  // never closed
        {">>>>>>> x\n<<<<<<< y\n", false},                 // closing before the first opening
        {"=======\n", false},
        {"<<<<<<<x\n>>>>>>> y\n", false},    // seven "<" then no space
        {"<<<<<<<< y\n>>>>>>> y\n", false},  // eight "<"
        {" <<<<<<< y\n>>>>>>> y\n", false},  // indented
        {"<<<<<<< y\n >>>>>>> y\n", false},
        {"<<<<<<< y\n>>>>>>>> y\n", false},
        {"", false},
    };
    // The "=======" line plays no part: two of the true cases have none, and on its own it gives
    // false.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(hasConflictMarkers(c.text), c.markers);
    }
}

}  // namespace
}  // namespace tolvan
