/*
 * Pins how a command tag is read: its trailing row count, the sentence made from it and whether
 * the command only reads. The sentence is built around the count, so a tag without one, or with a
 * verb that has no wording, is passed through as text.
 */
#include "TolvanCore/sql/CommandTag.h"

#include <gtest/gtest.h>

namespace tolvan {
namespace {

TEST(CommandTag, ReadsTheCountAtTheEnd) {
    const struct {
        const char* tag;
        // The count is the last word and must be a whole decimal number: "INSERT 0 5" gives 5,
        // while "UPDATE 0x10" and "UPDATE 1e3" give nullopt.
        std::optional<std::int64_t> rows;
    } cases[] = {
        {"UPDATE 3", 3},
        {"UPDATE  3", 3},
        {"INSERT 0 1", 1},
        {"INSERT 0 5", 5},
        {"DELETE -1", -1},
        {"", std::nullopt},
        {"UPDATE", std::nullopt},
        {"SELECT", std::nullopt},
        {"CREATE TABLE", std::nullopt},
        {"UPDATE x", std::nullopt},
        {"UPDATE 0x10", std::nullopt},
        {"UPDATE 1e3", std::nullopt},
        {"UPDATE nan", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tag);
        EXPECT_EQ(CommandTag::rows(c.tag), c.rows);
    }
}

TEST(CommandTag, WordsTheRunForTheUser) {
    const struct {
        const char* tag;
        bool preview;
        // One row takes the singular, zero the plural. VACUUM has no wording here, so its tag
        // stays whole, with "would run" in front in a preview; an empty tag gets no such prefix.
        const char* summary;
    } cases[] = {
        {"UPDATE 1", false, "1 row updated"},
        {"DELETE 1234", true, "would delete 1,234 rows"},
        {"INSERT 0 1", false, "1 row inserted"},
        {"INSERT 0 2", true, "would insert 2 rows"},
        {"update 2", false, "2 rows updated"},
        {"MERGE 0", false, "0 rows merged"},
        {"COPY 10", false, "10 rows copied"},
        {"SELECT 5", true, "would select 5 rows"},
        {"MOVE 1", false, "1 row moved"},
        {"FETCH 3", false, "3 rows fetched"},
        {"CREATE TABLE", true, "would run CREATE TABLE"},
        {"CREATE TABLE", false, "CREATE TABLE"},
        {"VACUUM 3", false, "VACUUM 3"},
        {"VACUUM 3", true, "would run VACUUM 3"},
        {"UPDATE", false, "UPDATE"},
        {"", true, ""},
        {"  ", false, "  "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tag);
        EXPECT_EQ(CommandTag::summary(c.tag, c.preview, "en"), c.summary);
    }
    // The locale changes the digit grouping; the words stay English.
    EXPECT_EQ(CommandTag::summary("DELETE 1234", false, "de"), "1.234 rows deleted");
    // A caller with a formatter of its own writes the count with it.
    const auto marked = [](std::int64_t n) { return "<" + std::to_string(n) + ">"; };
    EXPECT_EQ(CommandTag::summary("UPDATE 3000000", true, marked), "would update <3000000> rows");
    EXPECT_EQ(CommandTag::summary("INSERT 0 1", false, marked), "<1> row inserted");
    EXPECT_EQ(CommandTag::summary("CREATE TABLE", true, marked), "would run CREATE TABLE");
}

TEST(CommandTag, TellsTheCommandsThatOnlyRead) {
    const struct {
        const char* tag;
        // The first word must match as a whole, ignoring case and leading blanks, so "SELECTED 1"
        // and "SELECT-1" are not reads.
        bool reads;
    } cases[] = {
        {"SELECT 3", true},  {"select 0", true},    {"  SHOW", true},      {"EXPLAIN", true},
        {"UPDATE 0", false}, {"INSERT 0 1", false}, {"SELECTED 1", false}, {"SELECT-1", false},
        {"PRAGMA", false},   {"", false},           {"   ", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tag);
        EXPECT_EQ(CommandTag::readsOnly(c.tag), c.reads);
    }
}

}  // namespace
}  // namespace tolvan
