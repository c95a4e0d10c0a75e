#pragma once
// Checks every record test repeats: the exact wire text of one value, and
// that values survive a write and a read unchanged. Include from test .cpp
// files only (it pulls in the full JSON header).

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TolvanCore/json/RecordCoding.h"

namespace tolvan::test {

// `value` writes exactly `golden`, and `golden` reads back as `value`.
template <class T>
void expectWireText(const T& value, const std::string& golden) {
    EXPECT_EQ(encodeJson(value), golden);
    EXPECT_EQ(decodeJson<T>(golden), value) << golden;
}

template <class T>
void expectRoundTrips(const std::vector<T>& values) {
    for (const T& value : values) {
        const std::string text = encodeJson(value);
        SCOPED_TRACE(text);
        EXPECT_EQ(decodeJson<T>(text), value);
    }
}

// Each text fails to read as a T.
template <class T>
void expectRefused(const std::vector<std::string>& texts) {
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        EXPECT_THROW(decodeJson<T>(text), DecodeError);
    }
}

}  // namespace tolvan::test
