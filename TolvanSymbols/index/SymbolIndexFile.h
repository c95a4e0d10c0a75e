#pragma once
// The bytes of a root's symbol index file: magic "TVSYMIDX", version 3, a
// string table, then the root, the path list, one record per scanned file
// and the place of each string in the table (8 bytes each, little-endian,
// from the table's start), by which a file's facts are read in place.
// Integers are zigzag varints and every text is stored once. The reader
// answers a table only when every byte checks out and the file was written
// for the expected root; on any fault it answers nothing and throws nothing.
// Pure functions on one buffer in memory; no file is touched here.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "TolvanSymbols/index/SymbolTable.h"

namespace tolvan {

inline constexpr std::string_view kSymbolFileMagic = "TVSYMIDX";
inline constexpr std::int64_t kSymbolFileVersion = 3;

// Reads the framing's values; every read fails (answers false) at the end of
// the data instead of reading past it.
class SymbolFileReader {
public:
    explicit SymbolFileReader(std::string_view data) : data_(data) {}

    bool integer(std::int64_t& out);
    bool count(std::int64_t& out);  // a list count: 0 to the bytes left
    bool raw(std::size_t length, std::string_view& out);
    bool atEnd() const { return at_ == data_.size(); }
    std::size_t position() const { return at_; }
    std::size_t left() const { return data_.size() - at_; }

    // Views into the data, or into `repaired` for texts that were not valid UTF-8.
    std::vector<std::string_view> strings;
    std::deque<std::string> repaired;

private:
    std::string_view data_;
    std::size_t at_ = 0;
};

void appendVarint(std::string& out, std::int64_t value);

std::string encodeSymbolFile(std::string_view magic, std::int64_t version, std::string_view body,
                             const std::vector<std::string>& strings);
// Checks magic and version and reads the string table; on success the reader
// stands at the first byte of the body. The strings view the data, which must
// outlive the reader.
bool decodeSymbolFileHeader(std::string_view magic, std::int64_t version, SymbolFileReader& reader);

std::string encodeSymbolTable(const SymbolTable& table, std::string_view root);
// With `keep`, which keeps `data` valid while it lives, the table reads its
// symbols' texts and its files' facts in place in `data` (a mapped file's
// pages) instead of holding copies.
std::optional<SymbolTable> decodeSymbolTable(std::string_view data, std::string_view root,
                                             std::shared_ptr<const void> keep = {});

}  // namespace tolvan
