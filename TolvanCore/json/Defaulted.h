#pragma once
// The mark of a record field whose absence (or null) keeps the record's
// default value (RecordCoding.h), apart from the coder so that a record's
// field list can stand beside its struct in a header that does not code.

namespace tolvan {

struct Defaulted {};
inline constexpr Defaulted kDefaulted{};

}  // namespace tolvan
