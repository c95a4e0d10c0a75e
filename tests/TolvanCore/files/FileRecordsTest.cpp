/*
 * Pins the JSON form of the file records: exact texts for encoding, round trips for decoding, and
 * refusals for malformed input. The two helper templates run one record type over a list of values
 * or texts, and the constants supply one etag and one time to all the tests that need them.
 */
#include <gtest/gtest.h>

#include "TolvanCore/files/FileContent.h"
#include "TolvanCore/files/FileEntry.h"
#include "TolvanCore/files/FileHit.h"
#include "TolvanCore/files/FileRoot.h"
#include "TolvanCore/files/WriteFileRequest.h"
#include "TolvanCore/files/WriteFileResult.h"
#include "TolvanCore/json/RecordCoding.h"

namespace tolvan {
namespace {

const std::string kEtag(64, 'a');
// The result is dereferenced at once, so the text must be one that parseTimestamp accepts. The
// golden texts below repeat it with its milliseconds.
const Timestamp kAt = *parseTimestamp("2025-03-04T05:06:07.089Z");

// Callers name T explicitly, since it cannot be deduced from a braced list.
template <class T>
void expectRoundTrips(const std::vector<T>& values) {
    for (const auto& value : values) {
        SCOPED_TRACE(encodeJson(value));
        EXPECT_EQ(decodeJson<T>(encodeJson(value)), value);
    }
}

// Keys are written in alphabetical order, whatever the order of the fields.
TEST(FileRecordsCoding, GoldenTexts) {
    EXPECT_EQ(encodeJson(FileRoot{"api", "API", "/srv/api", true}),
              R"({"id":"api","isRepo":true,"name":"API","path":"/srv/api"})");

    // A skip with only a kind writes only that key; its two empty members are left out.
    FileEntry entry{"gen", "src/gen", true, false, 96, kAt, true, SearchSkip{{"inside"}, {}, {}}};
    EXPECT_EQ(encodeJson(entry),
              R"({"gitignored":true,"isDirectory":true,"isSymlink":false,"modified":"2025-03-04T05:06:07.089Z",)"
              R"("name":"gen","notSearched":{"kind":"inside"},"path":"src/gen","size":96})");

    FileContent text{"api", "a.txt", "hi\n", false, false, 3, kAt, kEtag, false};
    EXPECT_EQ(encodeJson(text), R"({"binary":false,"etag":")" + kEtag +
                                    R"(","gitignored":false,"modified":"2025-03-04T05:06:07.089Z",)"
                                    R"("path":"a.txt","root":"api","size":3,"text":"hi\n","tooLarge":false})");

    EXPECT_EQ(encodeJson(WriteFileResult{kEtag, 3, {}}), R"({"etag":")" + kEtag + R"(","size":3})");
    EXPECT_EQ(encodeJson(FileHit{"api", "src/main.cpp"}), R"({"path":"src/main.cpp","root":"api"})");
}

// The values cover optional members both set and empty, a size of 2^40, which needs more than 32
// bits, and a skip kind of "somethingNewer", which must come back unchanged.
TEST(FileRecordsCoding, RoundTrips) {
    expectRoundTrips<FileRoot>({{"api", "API", "/srv/api", true}, {"docs", "", "/home/u/docs", false}});
    expectRoundTrips<FileEntry>({
        {"a", "a", false, false, 0, {}, false, {}},
        {"link", "x/link", false, true, 1ll << 40, kAt, true, SearchSkip{{"standard"}, "node_modules", "npm"}},
        {"new", "new", true, false, 0, {}, false, SearchSkip{{"somethingNewer"}, {}, {}}},
    });
    expectRoundTrips<FileContent>({
        {"api", "a.txt", "", false, false, 0, {}, kEtag, false},
        {"api", "b.bin", {}, true, false, 10, kAt, kEtag, true},
        {"api", "big.log", {}, false, true, FileContent::kMaxBytes + 1, kAt, {}, false},
    });
    expectRoundTrips<WriteFileRequest>({{"a.txt", "x", kEtag, false}, {"n/b.txt", "", {}, true}});
    expectRoundTrips<WriteFileResult>({{kEtag, 0, {}}, {kEtag, 12, kAt}});
    expectRoundTrips<FileHit>({{"api", "a"}, {"r--wt", "deep/er/path.swift"}});
}

TEST(FileRecordsCoding, UnreadContentCarriesNoText) {
    // One byte over kMaxBytes. Here neither text nor etag is set, and both keys must be absent
    // rather than null or empty.
    const FileContent large{"api", "big.log", {}, false, true, FileContent::kMaxBytes + 1, {}, {}, false};
    const Json j = encodeJsonValue(large);
    EXPECT_FALSE(j.contains("text"));
    EXPECT_FALSE(j.contains("etag"));
    EXPECT_TRUE(j["tooLarge"].get<bool>());
    EXPECT_FALSE(j["binary"].get<bool>());

    // Binary content has no text either but keeps its etag.
    const FileContent binary{"api", "b.bin", {}, true, false, 10, {}, kEtag, false};
    const Json b = encodeJsonValue(binary);
    EXPECT_FALSE(b.contains("text"));
    EXPECT_EQ(b["etag"], kEtag);
}

// An unset etag drops its key, while create is written even when false, because decoding requires
// it.
TEST(FileRecordsCoding, WriteWithoutIfMatchWritesThreeKeys) {
    EXPECT_EQ(encodeJson(WriteFileRequest{"a.txt", "x", {}, false}), R"({"create":false,"path":"a.txt","text":"x"})");
}

// Unknown keys such as "extra" are ignored, and an optional key set to null decodes the same as a
// missing one.
TEST(FileRecordsCoding, EntryWithoutOptionalKeysEqualsOneMadeInCode) {
    const auto decoded = decodeJson<FileEntry>(
        R"({"gitignored":false,"isDirectory":false,"isSymlink":false,"name":"a","path":"d/a","size":5,"extra":1})");
    EXPECT_EQ(decoded, (FileEntry{"a", "d/a", false, false, 5, {}, false}));
    EXPECT_EQ(decodeJson<FileEntry>(R"({"gitignored":false,"isDirectory":false,"isSymlink":false,"name":"a",)"
                                    R"("path":"d/a","size":5,"modified":null,"notSearched":null})"),
              decoded);
}

template <class T>
void expectRefused(std::initializer_list<const char*> texts) {
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        EXPECT_THROW(decodeJson<T>(text), DecodeError);
    }
}

// Values are not coerced: "yes" is no boolean and 1.5 is no size. Optional keys are still checked
// when present, so a modified of "yesterday" or a notSearched without its kind refuses the whole
// record.
TEST(FileRecordsCoding, RefusesMissingOrMistypedRequiredKeys) {
    expectRefused<FileRoot>(
        {R"({"id":"a","name":"A","path":"/a"})", R"({"id":"a","name":"A","path":"/a","isRepo":"yes"})"});
    expectRefused<FileContent>({
        R"({"binary":false,"path":"a","root":"r","size":1,"tooLarge":false})",
        R"({"binary":false,"gitignored":false,"path":"a","root":"r","size":1.5,"tooLarge":false})",
    });
    expectRefused<WriteFileRequest>({R"({"path":"a","text":"x"})", R"({"create":true,"path":"a"})"});
    expectRefused<WriteFileResult>({R"({"size":1})", R"({"etag":"x","size":1,"modified":"yesterday"})"});
    expectRefused<FileEntry>({
        R"({"gitignored":false,"isDirectory":false,"name":"a","path":"a","size":5})",
        R"({"gitignored":false,"isDirectory":false,"isSymlink":false,"name":"a","path":"a","size":5,)"
        R"("notSearched":{"pattern":"x"}})",
    });
    // An array in place of an object must also end in DecodeError, not in an exception of another
    // type.
    expectRefused<FileHit>({R"({"root":"r"})", "[]"});
}

}  // namespace
}  // namespace tolvan
