/*
 * Writes a devices.json with a single paired pad into the data folder and returns the key made for
 * that pad.
 */
#include "tests/TolvanDaemon/support/PairedPad.h"

#include "TolvanCore/devices/DeviceKey.h"
#include "TolvanCore/io/AtomicFile.h"
#include "TolvanCore/json/RecordCoding.h"
#include "TolvanDaemon/devices/DeviceStore.h"

namespace tolvan::testing {

std::string writePairedPad(const std::filesystem::path& dataFolder) {
    constexpr const char* kPadId = "00000000000000a1";
    const std::string key = DeviceKey::make(kPadId);
    DeviceStore::FileContent devices;
    // The record is given the hash, not the key itself, so a caller that needs the key must keep
    // the returned string.
    devices.devices.push_back({.id = kPadId,
                               .name = "Pad",
                               .kind = DeviceKind::Ipad,
                               .keyHash = DeviceStore::keyHash(key),
                               .pairedAt = Timestamp{0}});
    ensureDirectory(dataFolder, 0700);
    writeFileAtomically(dataFolder / "devices.json", encodeJson(devices, true));
    return key;
}

}  // namespace tolvan::testing
