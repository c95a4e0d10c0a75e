#include "TolvanDaemon/git/GitStatusCache.h"

namespace tolvan {

GitStatusCache& GitStatusCache::shared() {
    static GitStatusCache* const cache = new GitStatusCache();
    return *cache;
}

}  // namespace tolvan
