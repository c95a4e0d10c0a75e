#pragma once
// The text of a caught exception: what() of a std::exception, else the
// caller's fallback (also for a null pointer).

#include <exception>
#include <string>
#include <string_view>

namespace tolvan {

std::string exceptionMessage(std::exception_ptr error, std::string_view otherwise = "unknown error");

}  // namespace tolvan
