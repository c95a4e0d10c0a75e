// Explain answers from a server: a JSON plan, or the first cell of an
// estimate in each dialect's wording.

#include "TolvanCore/query/ExplainPlan.h"

#include <cstddef>
#include <cstdint>
#include <exception>

#include "TolvanCore/base/APIError.h"
#include "TolvanCore/json/DecodeError.h"
#include "TolvanCore/sql/SQLDialect.h"
#include "tests/fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    tolvan::fuzz::FuzzInput input(data, size);
    const std::uint8_t choice = input.takeByte();
    if (choice & 1) {
        const auto family = static_cast<tolvan::SQLDialect::Family>((choice >> 1) % 4);
        (void)tolvan::ExplainPlan::estimatedRows(input.rest(), family);
        return 0;
    }
    try {
        const tolvan::ExplainPlan plan = tolvan::ExplainPlan::parse(input.rest());
        (void)plan.nodes();
        (void)plan.hottestNodeID();
    } catch (const tolvan::DecodeError&) {
    } catch (const tolvan::APIError&) {}
    return 0;
}
