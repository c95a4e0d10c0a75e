/*
 * Holds what narrows a log and passes each new value through setIfChanged, whose answer decides
 * whether bodyChanged follows the field's own signal, so one real change of a stored field is
 * announced twice.
 */
#include "TolvanUI/models/log/LogFilters.h"

#include "TolvanUI/models/runtime/SetIfChanged.h"

namespace tolvan::ui {

LogFilters::LogFilters(std::string ref, std::optional<std::string> path, std::string q)
    : ref_(std::move(ref)), path_(std::move(path)), q_(std::move(q)) {}

LogFilters::~LogFilters() = default;

void LogFilters::setRef(const std::string& ref) {
    if (setIfChanged(this, ref_, ref, &LogFilters::refChanged)) Q_EMIT bodyChanged();
}

void LogFilters::setPath(const std::optional<std::string>& path) {
    if (setIfChanged(this, path_, path, &LogFilters::pathChanged)) Q_EMIT bodyChanged();
}

void LogFilters::setQ(const std::string& q) {
    if (setIfChanged(this, q_, q, &LogFilters::qChanged)) Q_EMIT bodyChanged();
}

void LogFilters::setAuthor(const std::string& author) {
    // No bodyChanged here, as the stored body does not hold the author.
    setIfChanged(this, author_, author, &LogFilters::authorChanged);
}

}  // namespace tolvan::ui
