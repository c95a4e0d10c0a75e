#pragma once
// What the definition picker shows: either several answers to choose from
// (the name looked up, the answers in the box's order, the highlighted row)
// or one short message. Also the row texts, the kind badge's letter and
// word, and the picker's content sizes. GUI thread only.

#include <optional>
#include <string>
#include <vector>

#include <QObject>
#include <QSize>
#include <QString>

#include "TolvanCore/symbols/SymbolHit.h"
#include "TolvanCore/symbols/SymbolKind.h"

namespace tolvan::ui {

class DefinitionChoice : public QObject {
    Q_OBJECT
public:
    static constexpr int kRowHeight = 40;
    static constexpr int kHeaderHeight = 28;
    static constexpr int kVisibleRows = 8;
    static constexpr int kListWidth = 580;
    static constexpr int kMessageHeight = 30;
    static constexpr int kMessageMaxWidth = 520;
    static constexpr int kMessageHideMs = 2200;

    explicit DefinitionChoice(QObject* parent = nullptr);

    const QString& name() const { return name_; }
    const std::vector<SymbolHit>& hits() const { return hits_; }
    int selected() const { return selected_; }
    const std::optional<QString>& message() const { return message_; }
    // A list to choose from: no message and at least one answer.
    bool isActive() const { return !message_ && !hits_.empty(); }

    void showMessage(const QString& text);
    void showHits(const QString& name, std::vector<SymbolHit> hits);
    // One row down or up, stopping at the ends.
    void moveSelection(int step);
    void setSelected(int row);

    // container::name, or the name alone.
    static QString label(const SymbolHit& hit);
    // path:line
    static QString location(const SymbolHit& hit);
    static QString letter(SymbolKind kind);
    static QString word(SymbolKind kind);
    // The system image name the palette shows for a kind: "<letter>.square".
    static QString imageName(SymbolKind kind);
    // min(rows, 8) x 40 + 34 high, 580 wide.
    static QSize listSize(std::size_t rows);
    // The message's text width + 50, at most 520, 30 high.
    static QSize messageSize(int textWidth);

Q_SIGNALS:
    void changed();

private:
    QString name_;
    std::vector<SymbolHit> hits_;
    int selected_ = 0;
    std::optional<QString> message_;
};

}  // namespace tolvan::ui
