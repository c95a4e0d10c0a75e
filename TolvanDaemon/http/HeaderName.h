#pragma once
// HTTP field names compare without regard to ASCII case.

#include <string_view>

namespace tolvan {

bool headerNameEquals(std::string_view a, std::string_view b);

}  // namespace tolvan
