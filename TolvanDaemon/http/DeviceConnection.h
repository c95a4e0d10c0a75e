#pragma once
// What the device store needs of one HTTP connection that carried a paired
// device's key: to tell it apart from others, to close it, and to hear when
// it has closed; and what the key check tells it. The HTTP server implements
// it; tests use a fake.

#include <functional>
#include <string>

#include "TolvanDaemon/http/KeyDigestMemo.h"

namespace tolvan {

class DeviceConnection {
public:
    virtual ~DeviceConnection() = default;

    // Closes both directions without waiting for the result. May be called
    // from any thread, more than once.
    virtual void close() = 0;

    // Registers `closed` to run once when the connection has closed, on any
    // thread; runs it at once when the connection is already closed.
    virtual void onClose(std::function<void()> closed) = 0;

    // The connection carried the key of the paired device `deviceID`: the
    // server then counts it no longer among the connections of unknown
    // clients, but as one of that device's. False when the device holds as
    // many connections as one may; the request is then refused. Any thread.
    virtual bool presentedKey(const std::string& /*deviceID*/) { return true; }

    // The digests of the keys this connection presented, for the key check.
    KeyDigestMemo& keyDigests() { return keyDigests_; }

private:
    KeyDigestMemo keyDigests_;
};

}  // namespace tolvan
