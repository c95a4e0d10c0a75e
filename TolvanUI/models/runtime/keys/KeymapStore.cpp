/*
 * Keeps the current keymap in memory and answers chord lookups from per-scope tables derived from
 * it. Command lookups read only those tables, while key texts read the keymap itself, so each
 * change of the keymap must be followed by a rebuild. Loading and saving go through one JSON form
 * in the preferences.
 */
#include "TolvanUI/models/runtime/keys/KeymapStore.h"

#include <nlohmann/json.hpp>

#include "TolvanCore/workspace/KeyCommands.h"
#include "TolvanUI/models/runtime/Prefs.h"
#include "TolvanUI/models/runtime/keys/KeyText.h"

namespace tolvan::ui {
namespace {

KeymapStore* keymapStoreShared = nullptr;

}  // namespace

KeymapStore::KeymapStore(Prefs* prefs, QObject* parent) : QObject(parent), prefs_(prefs) {
    if (prefs_) {
        // Missing or undecodable bytes leave the default keymap, and nothing is written back until
        // save().
        if (const auto stored = prefs_->bytesValue(QString::fromLatin1(kPrefsKey)))
            if (auto read = decode(*stored)) keymap_ = std::move(*read);
    }
    rebuild();
}

KeymapStore::~KeymapStore() {
    // A store that is no longer the shared one must not clear its successor's pointer.
    if (keymapStoreShared == this) keymapStoreShared = nullptr;
}

KeymapStore& KeymapStore::shared() {
    if (keymapStoreShared) return *keymapStoreShared;
    // Built on first use without preferences, so saving to it changes memory only.
    static KeymapStore fallback;
    return fallback;
}

void KeymapStore::setShared(KeymapStore* store) { keymapStoreShared = store; }

std::optional<Keymap> KeymapStore::decode(const QByteArray& stored) {
    // With exceptions turned off, malformed text yields a discarded value, which the object check
    // then rejects.
    const auto json = nlohmann::json::parse(stored.constData(), stored.constData() + stored.size(), nullptr, false);
    if (!json.is_object()) return std::nullopt;
    const auto preset = json.find("preset");
    const auto changes = json.find("changes");
    if (preset == json.end() || changes == json.end() || !preset->is_string()) return std::nullopt;
    Keymap keymap;
    // Changes that do not convert reject the whole keymap, unlike an unreadable preset.
    try {
        changes->get_to(keymap.changes);
    } catch (const std::exception&) {
        return std::nullopt;
    }
    // A preset from a newer version (or a hand edit): the person's changes
    // are theirs and stay; the keys under them come from the default preset.
    try {
        preset->get_to(keymap.preset);
    } catch (const std::exception&) {
        keymap.preset = KeymapPreset::Tolvanbox;
    }
    return keymap;
}

QByteArray KeymapStore::encode(const Keymap& keymap) {
    const std::string text = nlohmann::json(keymap).dump();
    return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

void KeymapStore::save(Keymap keymap) {
    // Must be compared before the move replaces the old keymap; saving an equal one still writes
    // and rebuilds.
    const bool changed = !(keymap == keymap_);
    keymap_ = std::move(keymap);
    if (prefs_) prefs_->setBytes(QString::fromLatin1(kPrefsKey), encode(keymap_));
    rebuild();
    // Comes after the rebuild, so a directly connected slot that looks up a chord gets the new
    // tables.
    if (changed) Q_EMIT keymapChanged();
}

void KeymapStore::setRecording(bool recording) {
    if (recording_ == recording) return;
    recording_ = recording;
    Q_EMIT recordingChanged();
}

void KeymapStore::rebuild() {
    // Filled from empty, so chords the new keymap dropped leave no entry behind.
    std::unordered_map<KeyScope, std::unordered_map<KeyChord, std::string>> tables;
    // Catalogue order decides: the earlier command, or the earlier key of
    // one command, keeps a chord listed twice in one scope.
    for (const KeyCommand& command : KeyCommands::all())
        for (const KeyChord& chord : keymap_.chords(command.id)) tables[command.scope].try_emplace(chord, command.id);
    tables_ = std::move(tables);
}

std::optional<std::string> KeymapStore::command(const KeyChord& chord, KeyScope scope) const {
    const auto table = tables_.find(scope);
    if (table == tables_.end()) return std::nullopt;
    const auto it = table->second.find(chord);
    if (it == table->second.end()) return std::nullopt;
    return it->second;
}

std::optional<KeyChord> KeymapStore::firstChord(std::string_view commandId) const {
    auto keys = keymap_.chords(commandId);
    if (keys.empty()) return std::nullopt;
    return std::move(keys.front());
}

QString KeymapStore::keyText(std::string_view commandId) const {
    const auto chord = firstChord(commandId);
    return chord ? KeyText::chord(*chord) : QString();
}

}  // namespace tolvan::ui
