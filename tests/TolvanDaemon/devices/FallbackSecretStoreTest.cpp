#include "TolvanDaemon/devices/FallbackSecretStore.h"

#include <gtest/gtest.h>

#include "TolvanDaemon/devices/FileSecretStore.h"
#include "TolvanDaemon/devices/SecretStores.h"
#include "tests/support/SwitchableSecretStore.h"
#include "tests/support/TempDir.h"

namespace tolvan {
namespace {

using SwitchableStore = testing::SwitchableSecretStore;

struct Pair {
    std::shared_ptr<SwitchableStore> chosen = std::make_shared<SwitchableStore>();
    std::shared_ptr<SwitchableStore> other = std::make_shared<SwitchableStore>();
    FallbackSecretStore store{chosen, other};
};

TEST(FallbackSecretStore, AMissInTheChosenStoreAsksTheOther) {
    Pair p;
    p.other->inner.write("connection.1", "from the file");
    p.chosen->inner.write("connection.2", "from the keyring");
    p.other->inner.write("connection.2", "stale");

    EXPECT_EQ(p.store.read("connection.1"), "from the file");
    EXPECT_EQ(p.store.read("connection.2"), "from the keyring");  // the chosen store wins
    EXPECT_EQ(p.store.read("connection.3"), std::nullopt);

    p.chosen->failing = true;
    EXPECT_EQ(p.store.read("connection.1"), "from the file");      // a failure also asks the other
    EXPECT_THROW(p.store.read("connection.3"), SecretStoreError);  // ... and is reported when it has nothing

    p.chosen->failing = false;
    p.other->failing = true;
    EXPECT_EQ(p.store.read("connection.3"), std::nullopt);  // the other's failure is not the answer
    EXPECT_EQ(p.store.read("connection.2"), "from the keyring");
}

TEST(FallbackSecretStore, WritesGoToTheChosenStoreAndRetireTheOthersCopy) {
    Pair p;
    p.other->inner.write("connection.1", "old");
    p.other->inner.write("connection.2", "old");

    p.store.write("connection.1", "new");
    EXPECT_EQ(p.chosen->inner.read("connection.1"), "new");
    EXPECT_EQ(p.other->inner.read("connection.1"), std::nullopt);

    // A deleted secret must not come back from the other store.
    p.store.remove("connection.2");
    EXPECT_EQ(p.store.read("connection.2"), std::nullopt);

    p.chosen->failing = true;
    EXPECT_THROW(p.store.write("connection.3", "x"), SecretStoreError);
    EXPECT_EQ(p.other->inner.read("connection.3"), std::nullopt);  // nothing lands in the other instead

    p.chosen->failing = false;
    p.other->inner.write("connection.4", "old");
    p.other->failing = true;
    EXPECT_NO_THROW(p.store.write("connection.4", "new"));
    EXPECT_THROW(p.store.remove("connection.4"), SecretStoreError);  // the old copy would live on
}

TEST(SecretStores, TheKeyringIsChosenOnlyWhenItAnswers) {
    testing::TempDir dir;
    const auto file = std::make_shared<FileSecretStore>(dir / "secrets.json");
    const auto keyring = std::make_shared<SwitchableStore>();
    file->write("connection.1", "from the file");

    const auto alone = SecretStores::choose(false, keyring, file);
    EXPECT_EQ(alone, file);
    alone->write("connection.2", "x");
    EXPECT_EQ(keyring->reads, 0);  // a keyring that does not answer is never asked

    const auto both = SecretStores::choose(true, keyring, file);
    EXPECT_EQ(both->read("connection.1"), "from the file");
    both->write("connection.3", "y");
    EXPECT_EQ(keyring->inner.read("connection.3"), "y");
    EXPECT_EQ(file->read("connection.3"), std::nullopt);
}

}  // namespace
}  // namespace tolvan
