#pragma once
// The one source of "now" for services and stores, so tests can move time by
// hand instead of sleeping. Implementations must be thread-safe.

#include "TolvanCore/json/Timestamp.h"

namespace tolvan {

class Clock {
public:
    virtual ~Clock() = default;
    virtual Timestamp now() const = 0;
};

class SystemClock final : public Clock {
public:
    Timestamp now() const override { return Timestamp::now(); }
    static const SystemClock& shared();
};

}  // namespace tolvan
