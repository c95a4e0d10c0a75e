#pragma once
// A button offered with the information banner while it shows `message`.

#include <functional>
#include <string>

namespace tolvan::ui {

struct BannerAction {
    std::string message;
    std::string title;
    std::function<void()> run;
};

}  // namespace tolvan::ui
