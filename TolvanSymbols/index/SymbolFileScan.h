#pragma once
// Stats, classifies and scans one file of a root into its symbol table entry.
// Touches no table and may run on any thread, with a scanner of its own.

#include <optional>
#include <string_view>

#include "TolvanSymbols/index/SymbolTable.h"

namespace tolvan {

class SourceScanner;
class SymbolLanguages;

inline constexpr std::int64_t kMaxScannedFileBytes = 1'048'576;
inline constexpr std::size_t kBinaryProbeBytes = 8000;
inline constexpr std::size_t kShellHeadBytes = 128;

struct FileStampValue {
    double mtime = 0;  // seconds since 1970 + nanoseconds / 1e9
    std::int64_t size = 0;
};

// The status of a regular file, following links; none for anything else.
std::optional<FileStampValue> fileStamp(const std::string& fullPath);
// Whether the file at `fullPath` is regular with any execute bit set.
bool isExecutableFile(const std::string& fullPath);

// None when the path is not a regular file. Files over 1 MiB, binary files
// and extension-less files that are not `#!` scripts keep their stamp and
// pack key but get no symbols.
std::optional<SymbolFile> scanSymbolFile(std::string_view rootReal, std::string_view path,
                                         const SymbolLanguages& languages, SourceScanner& scanner);

}  // namespace tolvan
