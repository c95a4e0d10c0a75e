#include "TolvanDaemon/base/LogSink.h"

#include <string>

#include <gtest/gtest.h>

namespace tolvan {
namespace {

TEST(LogSink, OneLineEscapesWhatCouldForgeOrHideALine) {
    using namespace std::string_literals;
    const struct Case {
        const char* name;
        std::string text;
        std::string line;
    } cases[] = {
        {"plain text is kept", "SELECT 1 FROM t", "SELECT 1 FROM t"},
        {"line breaks become spaces", "a\nb\r\nc", "a b  c"},
        {"a tab", "a\tb", "a\\x09b"},
        {"NUL", "on \0x"s, "on \\x00x"},
        {"escape and delete", "\x1b[2J\x7f", "\\x1b[2J\\x7f"},
        {"well-formed UTF-8 is kept", "caf\xc3\xa9 \xe2\x80\xa6 \xf0\x9f\x98\x80",
         "caf\xc3\xa9 \xe2\x80\xa6 \xf0\x9f\x98\x80"},
        {"a lone continuation byte", "a\x80z", "a\\x80z"},
        {"a cut sequence at the end", "a\xe2\x80", "a\\xe2\\x80"},
        {"an overlong form", "\xc0\xaf", "\\xc0\\xaf"},
        {"a surrogate", "\xed\xa0\x80", "\\xed\\xa0\\x80"},
        {"past U+10FFFF", "\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},
        {"a C1 control",
         "\xc2\x9b"
         "31m",
         "\\xc2\\x9b31m"},
        {"the line separator",
         "a\xe2\x80\xa8"
         "b",
         "a\\xe2\\x80\\xa8b"},
        {"the paragraph separator",
         "a\xe2\x80\xa9"
         "b",
         "a\\xe2\\x80\\xa9b"},
        {"a right-to-left override",
         "x\xe2\x80\xae"
         "fdp.exe",
         "x\\xe2\\x80\\xaefdp.exe"},
        {"a left-to-right embedding",
         "\xe2\x80\xaa"
         "a",
         "\\xe2\\x80\\xaaa"},
        {"a right-to-left mark",
         "\xe2\x80\x8f"
         "a",
         "\\xe2\\x80\\x8fa"},
        {"an isolate and its end",
         "\xe2\x81\xa6"
         "a"
         "\xe2\x81\xa9",
         "\\xe2\\x81\\xa6a\\xe2\\x81\\xa9"},
        {"the Arabic letter mark",
         "\xd8\x9c"
         "a",
         "\\xd8\\x9ca"},
        {"next to them, text stays", "\xe2\x80\xa7\xe2\x81\xaa", "\xe2\x80\xa7\xe2\x81\xaa"},
        {"already escaped text is left alone", "on \\x00x", "on \\x00x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(asOneLine(c.text), c.line);
    }
}

}  // namespace
}  // namespace tolvan
