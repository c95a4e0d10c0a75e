/*
 * Keeps secrets in the desktop keyring through libsecret's blocking calls, finding each entry by
 * service_ and key together. read and write turn a GError into a SecretStoreError through fail,
 * which also frees it. isAvailable finds out within a bounded time whether a keyring answers on
 * the session bus; read and write do not make that check themselves.
 */
#include "TolvanDaemon/devices/SecretServiceSecretStore.h"

#include <chrono>
#include <cstdlib>
#include <future>
#include <memory>
#include <thread>

#include <libsecret/secret.h>

#include "TolvanDaemon/base/DetachedThread.h"

namespace tolvan {
namespace {

const SecretSchema* schema() {
    // Static because callers pass libsecret a pointer to it; the entry with the null name ends the
    // attribute list.
    static const SecretSchema kSchema = {"org.tolvanbox.Secret",
                                         SECRET_SCHEMA_NONE,
                                         {
                                             {"service", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                             {"account", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                             {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING},
                                         },
                                         0,
                                         nullptr,
                                         nullptr,
                                         nullptr,
                                         nullptr,
                                         nullptr,
                                         nullptr,
                                         nullptr};
    return &kSchema;
}

// Takes ownership of a GError and throws it as the store's error. The
// service's messages describe the failure, never the secret.
[[noreturn]] void fail(GError* error) {
    // Copied before the error is freed, since the text belongs to it.
    std::string message = error && error->message ? error->message : "unknown failure";
    if (error) g_error_free(error);
    throw SecretStoreError("keyring: " + message);
}

bool answersOnBus(int timeoutMillis) {
    GError* error = nullptr;
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    if (!bus) {
        if (error) g_error_free(error);
        return false;
    }
    // Ping starts an activatable service and proves that it answers.
    GVariant* reply = g_dbus_connection_call_sync(bus, "org.freedesktop.secrets", "/org/freedesktop/secrets",
                                                  "org.freedesktop.DBus.Peer", "Ping", nullptr, nullptr,
                                                  G_DBUS_CALL_FLAGS_NONE, timeoutMillis, nullptr, &error);
    // Gives up this call's reference only; the session bus connection is shared within the
    // process.
    g_object_unref(bus);
    if (!reply) {
        if (error) g_error_free(error);
        return false;
    }
    g_variant_unref(reply);
    return true;
}

}  // namespace

std::optional<std::string> SecretServiceSecretStore::read(const std::string& key) {
    GError* error = nullptr;
    // The attribute list must end in a null pointer. Neither error nor secret means there is no
    // such entry, which is a normal answer.
    gchar* secret = secret_password_lookup_sync(schema(), nullptr, &error, "service", service_.c_str(), "account",
                                                key.c_str(), nullptr);
    if (error) {
        if (secret) secret_password_free(secret);
        fail(error);
    }
    if (!secret) return std::nullopt;
    std::string value(secret);
    secret_password_free(secret);  // wipes the memory before freeing it
    return value;
}

void SecretServiceSecretStore::write(const std::string& key, const std::optional<std::string>& value) {
    GError* error = nullptr;
    secret_password_clear_sync(schema(), nullptr, &error, "service", service_.c_str(), "account", key.c_str(), nullptr);
    // Only `error` is checked: clearing an entry that does not exist returns false without setting
    // it, and that is no failure.
    if (error) fail(error);
    if (!value) return;
    const std::string label = service_ + " " + key;
    const gboolean stored =
        secret_password_store_sync(schema(), SECRET_COLLECTION_DEFAULT, label.c_str(), value->c_str(), nullptr, &error,
                                   "service", service_.c_str(), "account", key.c_str(), nullptr);
    if (!stored || error) fail(error);
}

bool SecretServiceSecretStore::isAvailable(int timeoutMillis) {
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (!address || !*address) return false;
    // Connecting to the bus has no time limit of its own, so the whole check
    // runs on a helper thread that is abandoned when it does not finish.
    auto promise = std::make_shared<std::promise<bool>>();
    // The helper shares ownership of the promise, so an answer that comes after this call has
    // given up still has a place to go.
    std::future<bool> answer = promise->get_future();
    if (!startDetached("the secret service check",
                       [promise, timeoutMillis] { promise->set_value(answersOnBus(timeoutMillis)); }))
        return false;
    // Waits half a second longer than the ping may take: with 2,000 the ping has 2,000 ms and the
    // whole check 2,500, which leaves some time for connecting.
    if (answer.wait_for(std::chrono::milliseconds(timeoutMillis + 500)) != std::future_status::ready) return false;
    return answer.get();
}

}  // namespace tolvan
