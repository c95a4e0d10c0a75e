#pragma once
// Whether a `.h` header's text is C++: the extension is C's, yet most C++
// libraries name their headers `.h` too. The text is C++ where it declares
// what only C++ declares: a class, a namespace or a template, or an
// `extern "C"` guard that only C++ reads. Pure; thread-safe.

#include <string_view>

namespace tolvan {

bool headerTextIsCpp(std::string_view text);
bool headerTextIsCpp(std::u16string_view text);

}  // namespace tolvan
