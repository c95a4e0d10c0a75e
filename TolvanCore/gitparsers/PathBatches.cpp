/*
 * Fills one batch at a time in list order.
 */
#include "TolvanCore/gitparsers/PathBatches.h"

namespace tolvan {

std::vector<std::vector<std::string>> pathBatches(const std::vector<std::string>& paths, std::size_t limit) {
    std::vector<std::vector<std::string>> batches;
    std::vector<std::string> current;
    std::size_t cost = 0;
    for (const std::string& path : paths) {
        const std::size_t own = path.size() + 1;
        // The test for an empty batch lets an oversized path in without first storing an empty
        // batch. With limit 10, "abcd" and "efgh" cost 5 each and share one.
        if (!current.empty() && cost + own > limit) {
            batches.push_back(std::move(current));
            current.clear();
            cost = 0;
        }
        current.push_back(path);
        cost += own;
    }
    if (!current.empty()) batches.push_back(std::move(current));
    return batches;
}

}  // namespace tolvan
