#pragma once
// The caret of a card with text (file and query cards): where the editor's
// selection starts, and the requests to show a position that the editor
// carries out. The card model owns it; the editor showing the card reports
// to it and reads its requests. A jump of five lines or more, not made by
// typing, is handed to `onJump`, which the workspace installs to record
// places. GUI thread only.

#include <cstdint>
#include <functional>
#include <optional>
#include <utility>

#include <QObject>
#include <QString>

namespace tolvan::ui {

class EditorCaret : public QObject {
    Q_OBJECT
public:
    struct Spot {
        std::int64_t offset = 0;
        std::int64_t line = 0;
        bool operator==(const Spot&) const = default;
    };
    // A request to show `offset`; every request has a new id, so a repeated
    // offset is still a new request.
    struct Reveal {
        std::int64_t id = 0;
        std::int64_t offset = 0;
        bool operator==(const Reveal&) const = default;
    };
    using JumpHandler = std::function<void(Spot from, Spot to)>;

    using QObject::QObject;

    std::int64_t offset() const { return offset_; }  // UTF-16 code units
    std::int64_t line() const { return line_; }      // line feeds before offset
    const std::optional<Reveal>& request() const { return request_; }
    bool pending() const { return pending_; }
    void setPending(bool pending) { pending_ = pending; }
    void setOnJump(JumpHandler handler) { onJump_ = std::move(handler); }
    const JumpHandler& onJump() const { return onJump_; }

    // The editor's selection now starts at `offset` of `text`; `editing` is
    // true while the user's typing moves it.
    void move(std::int64_t offset, const QString& text, bool editing);
    // The same, for a caller that knows the line (an editor's block number),
    // so the text is not counted through.
    void moveOnLine(std::int64_t offset, std::int64_t line, bool editing);
    // Asks the editor to show `offset`, clamped into `text`.
    void reveal(std::int64_t offset, const QString& text);
    // Asks the editor showing the card to take the keyboard once it shows,
    // leaving the caret and the scroll where they are (a file opened from
    // the palette is there to be typed in).
    void requestKeys();
    bool keysWanted() const { return keysWanted_; }
    void setKeysWanted(bool wanted) { keysWanted_ = wanted; }
    // Asks the editor to open its find bar on `text` and find the next match
    // after the caret once it has carried out the next reveal.
    void askFind(QString text) { find_ = std::move(text); }
    std::optional<QString> takeFind() { return std::exchange(find_, std::nullopt); }

Q_SIGNALS:
    void requestChanged();
    void keysRequested();

private:
    std::int64_t offset_ = 0;
    std::int64_t line_ = 0;
    std::optional<Reveal> request_;
    bool pending_ = false;
    bool keysWanted_ = false;
    std::optional<QString> find_;
    JumpHandler onJump_;
};

}  // namespace tolvan::ui
