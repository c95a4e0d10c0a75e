#pragma once
// The protocol level this build speaks and the version text of the running
// program. Records are coded with encodeJson/decodeJson (RecordCoding.h),
// which already give sorted keys and the protocol date form. Thread-safe.

#include <cstdint>
#include <string>

namespace tolvan {

namespace TolvanProtocol {

// The level this build speaks.
inline constexpr std::int64_t level = 4;
// The lowest peer level this build can talk to.
inline constexpr std::int64_t minimumLevel = 4;
// Taken for a box whose health answer carries no level (boxes from before levels existed).
inline constexpr std::int64_t assumedLevel = 1;

// The program's version: the version compiled in with -DTOLVAN_VERSION=<x.y.z>,
// else "dev". Computed once, on first use.
const std::string& appVersion();

}  // namespace TolvanProtocol

}  // namespace tolvan
