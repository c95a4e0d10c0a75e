#include "TolvanCore/io/Clock.h"

namespace tolvan {

const SystemClock& SystemClock::shared() {
    static const SystemClock clock;
    return clock;
}

}  // namespace tolvan
