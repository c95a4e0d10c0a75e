/*
 * Checks the store against the Secret Service on the session bus: without a bus address it reports
 * itself unavailable, and with a service answering, values can be written, replaced, read and
 * removed. The keyring test skips itself where no service answers.
 */
#include "TolvanDaemon/devices/SecretServiceSecretStore.h"

#include <cstdlib>

#include <gtest/gtest.h>

#include "TolvanCore/devices/PairingCode.h"

namespace tolvan {
namespace {

TEST(SecretServiceSecretStore, NoSessionBusMeansNoSecretService) {
    const char* saved = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    // Copied, because the pointer from getenv() may no longer be valid once the variable is unset.
    const std::string keep = saved ? saved : "";
    ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
    EXPECT_FALSE(SecretServiceSecretStore::isAvailable());
    if (saved) ::setenv("DBUS_SESSION_BUS_ADDRESS", keep.c_str(), 1);
}

TEST(SecretServiceSecretStore, KeepsValuesInTheKeyring) {
    if (!SecretServiceSecretStore::isAvailable()) GTEST_SKIP() << "no Secret Service answers on the session bus";
    // A service name of its own so the test never touches the box's items.
    const std::string service = "tolvanbox-test-" + randomHex(8);
    SecretServiceSecretStore store(service);
    // Shares the service name but not the object, so what it reads has to come from the keyring.
    SecretServiceSecretStore twin(service);
    EXPECT_EQ(store.read("connection.1"), std::nullopt);
    store.write("connection.1", "first");
    store.write("connection.1", "second ü");
    EXPECT_EQ(twin.read("connection.1"), "second ü");
    store.write("connection.2", "");
    EXPECT_EQ(store.read("connection.2"), "");
    store.remove("connection.1");
    store.remove("connection.2");
    // Removing a key that is already gone must not throw.
    store.remove("connection.1");
    EXPECT_EQ(store.read("connection.1"), std::nullopt);
    EXPECT_EQ(store.read("connection.2"), std::nullopt);
}

}  // namespace
}  // namespace tolvan
