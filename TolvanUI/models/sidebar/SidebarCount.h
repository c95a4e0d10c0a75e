#pragma once
// How sidebar sections word a count: "None", "1 workspace", "12 workspaces".
// `noun` is lower case and singular; the plural only adds "s". Pure.

#include <cstdint>

#include <QString>

namespace tolvan::ui {

QString countText(std::int64_t count, const QString& noun);

}  // namespace tolvan::ui
