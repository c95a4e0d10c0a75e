#pragma once
// A run that ended because its reader or its caller went away, not because
// the database failed. History entries record such runs without an error text.

#include <exception>

namespace tolvan {

struct CancellationError : std::exception {
    const char* what() const noexcept override { return "the query was cancelled"; }
};

}  // namespace tolvan
