#include "TolvanDaemon/http/KeyDigestMemo.h"

#include <string>

#include <gtest/gtest.h>

#include "TolvanDaemon/devices/DeviceStore.h"

namespace tolvan {
namespace {

// Whatever came before, each call gives the digest of the key it is given.
TEST(KeyDigestMemo, GivesEachKeysOwnDigestWhateverCameBefore) {
    const std::string a = "tbk_00000000000000b1_" + std::string(64, 'a');
    std::string b = a;
    b.back() = 'b';
    const std::string longer = a + "a";
    const std::string steps[] = {a, a, b, a, longer, a, "", "", a};
    KeyDigestMemo memo;
    for (const std::string& key : steps) {
        SCOPED_TRACE(key);
        EXPECT_EQ(memo.digest(key), DeviceStore::keyHash(key));
    }
}

}  // namespace
}  // namespace tolvan
