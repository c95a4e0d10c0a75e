#pragma once
// The connection test: opens a fresh session (never one from the pool), asks
// the server for its version and closes again. Every failure is reported in
// the answer, never thrown. Blocking; any thread.

#include <chrono>

#include "TolvanCore/db/ConnectionTest.h"

namespace tolvan {

class DBDrivers;
struct DBTarget;

// How long the version statement may take.
inline constexpr std::chrono::milliseconds kServerVersionTimeout{30'000};

// `ok` with the version (absent when the server answered no row or NULL),
// or the failure's text; `durationMs` runs until the version statement ended
// or failed (closing the session is not counted).
ConnectionTest serverVersion(const DBTarget& target, const DBDrivers& drivers);

}  // namespace tolvan
