#pragma once
// Which language reads a `.h` header. The extension is C's, yet most C++
// libraries name their headers `.h` too, and read as C their classes,
// namespaces and templates are no declarations at all. A header is read as
// C++ where its root holds C++ sources, or where its own text is C++: a
// class, namespace or template declaration, or an `extern "C"` guard that
// only C++ reads; other headers stay C. Pure; thread-safe.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tolvan {

struct LanguagePack;

namespace CppHeaders {

// Whether a path names a header whose language its text or root decides.
bool isAmbiguousHeader(std::string_view path);
// Whether the path names a C++ source or header by its extension alone.
bool isCppSourcePath(std::string_view path);
// Whether the header's text declares something only C++ declares.
bool textIsCpp(std::string_view text);
// The text with its annotation macros blanked to spaces of the same length
// (every offset and line stays): a word of capitals, digits and `_` with an
// `_` in it that opens a declaration's line or follows `class`, `struct`,
// `static`, `inline` and their kin, before the next word (`SPDLOG_API void
// f();`, `class MYLIB_EXPORT Widget`, `GTEST_API_ bool flag;`). Unblanked, the
// parser reads the macro as the declaration's type, and the type after it as
// the name. A capitals word right before a name that ends its declarator
// (`PI_UINT32 count;`, `struct SECURITY_HDR hdr;`) is that declaration's type
// and stays. The text itself when it has none.
std::string withoutAnnotations(std::string_view text);
// The same for the lines that do not lie wholly in one of the `unread`
// ranges (in order, not overlapping): the others are read only for what
// they leave to the lines after them, and may keep their annotations.
std::string withoutAnnotations(std::string_view text, const std::vector<std::pair<std::size_t, std::size_t>>& unread);
// The pack that reads the file: `byExtension` itself, except for a `.h`
// header of a C++ root or of C++ text, or one whose C pack is not available,
// which the C++ pack reads where it is available.
const LanguagePack* reading(const LanguagePack* byExtension, std::string_view path, std::string_view text,
                            bool rootHoldsCpp);
// Whether a root's counts of files by extension hold a C++ source.
bool extensionsHoldCpp(const std::map<std::string, std::int64_t>& counts);

}  // namespace CppHeaders
}  // namespace tolvan
