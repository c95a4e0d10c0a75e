#include "TolvanUI/models/runtime/keys/DoubleShift.h"

#include <gtest/gtest.h>

namespace tolvan::ui {
namespace {

// One step fed to the machine: modifiers held after a change at a time, or
// another key ('k').
struct Step {
    char what;  // 's' shift down, 'c' shift+ctrl down, 'C' ctrl alone down, 'u' all up, 'k' another key
    double at;
};

int firings(std::initializer_list<Step> steps) {
    DoubleShift machine;
    int fired = 0;
    for (const Step& step : steps) {
        switch (step.what) {
            case 's': fired += machine.modifiersChanged({KeyModifier::Shift}, step.at); break;
            case 'c': fired += machine.modifiersChanged({KeyModifier::Shift, KeyModifier::Command}, step.at); break;
            case 'C': fired += machine.modifiersChanged({KeyModifier::Command}, step.at); break;
            case 'u': fired += machine.modifiersChanged({}, step.at); break;
            case 'k': machine.reset(); break;
        }
    }
    return fired;
}

TEST(DoubleShift, FiresOnTwoQuickReleasesOfALoneShift) {
    const struct Case {
        const char* name;
        std::initializer_list<Step> steps;
        int fired;
    } cases[] = {
        {"two quick taps", {{'s', 10.0}, {'u', 10.05}, {'s', 10.1}, {'u', 10.2}}, 1},
        {"a first tap alone", {{'s', 0.0}, {'u', 0.1}}, 0},
        {"too slow", {{'s', 10.0}, {'u', 10.0}, {'s', 10.3}, {'u', 10.4}}, 0},
        {"three taps", {{'s', 1}, {'u', 1.1}, {'s', 1.15}, {'u', 1.2}, {'s', 1.25}, {'u', 1.3}}, 1},
        {"four taps",
         {{'s', 1}, {'u', 1.1}, {'s', 1.15}, {'u', 1.2}, {'s', 1.25}, {'u', 1.3}, {'s', 1.35}, {'u', 1.4}},
         2},
        {"a key between", {{'s', 1}, {'u', 1.1}, {'k', 1.15}, {'s', 1.2}, {'u', 1.25}}, 0},
        // Shift let go while Ctrl is still down is no tap.
        {"shift up under ctrl", {{'s', 1}, {'u', 1.1}, {'c', 1.15}, {'C', 1.2}, {'u', 1.25}}, 0},
        // Ctrl let go first leaves a lone Shift, whose release counts.
        {"ctrl up first", {{'s', 1}, {'u', 1.1}, {'c', 1.15}, {'s', 1.2}, {'u', 1.25}}, 1},
        {"slow then quick", {{'s', 1}, {'u', 1.0}, {'s', 1.3}, {'u', 1.4}, {'s', 1.5}, {'u', 1.6}}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(firings(c.steps), c.fired);
    }
}

}  // namespace
}  // namespace tolvan::ui
