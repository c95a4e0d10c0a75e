#pragma once
// The program's one keymap: the preset the person chose and their changes,
// read from the stored preferences at start and written back whenever the
// keyboard shortcuts sheet changes it. It answers which command a chord
// means in a scope and which keys a command has; menus, tool tips, buttons
// and the app-wide key filter all ask it, so a change shows everywhere at
// once. GUI thread only.

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <QByteArray>
#include <QObject>
#include <QString>

#include "TolvanCore/workspace/KeyChord.h"
#include "TolvanCore/workspace/KeyCommand.h"
#include "TolvanCore/workspace/Keymap.h"

namespace tolvan::ui {

class Prefs;

class KeymapStore : public QObject {
    Q_OBJECT
public:
    // The preferences key that holds the keymap as JSON.
    static constexpr const char* kPrefsKey = "keymap";

    // Reads the keymap from `prefs` (none: the default keymap, never stored).
    explicit KeymapStore(Prefs* prefs = nullptr, QObject* parent = nullptr);
    ~KeymapStore() override;

    // The process's store: the one set with setShared, else a default
    // keymap that stores nothing.
    static KeymapStore& shared();
    // Makes `store` the process's store; none goes back to the default one.
    // The caller keeps `store` alive while it is shared.
    static void setShared(KeymapStore* store);

    // The stored form: {"preset": ..., "changes": {...}}. A stored preset
    // this version does not know keeps the changes and reads as the default
    // preset; anything else that is not a keymap reads as none.
    static std::optional<Keymap> decode(const QByteArray& stored);
    static QByteArray encode(const Keymap& keymap);

    const Keymap& keymap() const { return keymap_; }
    // Makes `keymap` the keymap, stores it and rebuilds the lookup tables.
    void save(Keymap keymap);

    // True while the shortcuts sheet records a key: the app-wide key filter
    // then lets every key through untouched.
    bool recording() const { return recording_; }
    void setRecording(bool recording);

    // The command that owns the chord in the scope: the first in catalogue
    // order that lists it.
    std::optional<std::string> command(const KeyChord& chord, KeyScope scope) const;
    // A command's keys, first key first (the one menus and tool tips show).
    std::vector<KeyChord> chords(std::string_view commandId) const { return keymap_.chords(commandId); }
    std::optional<KeyChord> firstChord(std::string_view commandId) const;
    // The first key as the desktop writes it; empty without one.
    QString keyText(std::string_view commandId) const;

Q_SIGNALS:
    void keymapChanged();
    void recordingChanged();

private:
    void rebuild();

    Prefs* prefs_ = nullptr;
    Keymap keymap_;
    bool recording_ = false;
    std::unordered_map<KeyScope, std::unordered_map<KeyChord, std::string>> tables_;
};

}  // namespace tolvan::ui
