#pragma once
// What the plan view reads from its query card each time it draws: the plan
// the last explain left, whether it was taken with timings, whether an
// explain runs now and how the last one failed. The pointers point into the
// card and hold only for the call that read them. Plain value; GUI thread.

namespace tolvan {
struct APIError;
struct ExplainPlan;
}  // namespace tolvan

namespace tolvan::ui {

struct ExplainTreeSource {
    const ExplainPlan* plan = nullptr;
    bool planAnalyzed = false;
    bool explaining = false;
    const APIError* explainError = nullptr;
};

}  // namespace tolvan::ui
