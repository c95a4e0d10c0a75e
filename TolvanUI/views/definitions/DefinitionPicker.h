#pragma once
// The small floating panel a definition linker shows just under a word:
// either several declarations to choose from ("Choose declaration of" the
// name, one row per answer, driven by the arrow keys, Enter and the mouse)
// or one short line that goes away by itself after 2.2 s. It never takes
// the keyboard focus: while shown, an application-wide filter reads the
// keys (Up, Down, Enter, Esc; any other key closes it and goes on to the
// text) and a click outside closes it. GUI thread only.

#include <functional>

#include <QObject>
#include <QPointer>
#include <QRect>

#include "TolvanCore/symbols/SymbolHit.h"

class QTimer;
class QWidget;

namespace tolvan::ui {

class DefinitionChoice;
class DefinitionPickerPanel;

class DefinitionPicker : public QObject {
    Q_OBJECT
public:
    using Pick = std::function<void(const SymbolHit&)>;

    explicit DefinitionPicker(QObject* parent = nullptr);
    ~DefinitionPicker() override;

    // `anchor` is the word's box in global coordinates.
    void say(const QString& message, const QRect& anchor);
    void show(const QString& name, std::vector<SymbolHit> hits, Pick pick, const QRect& anchor);
    void close();
    // Closes, then opens that answer; an index outside the answers only closes.
    void choose(int row);

    bool isShown() const;
    DefinitionChoice& choice() const { return *choice_; }
    // The panel, made on first use.
    QWidget* panel() const;

    // Where a panel of `size` goes under (or above) `anchor` within `screen`.
    static QPoint origin(const QRect& anchor, const QSize& size, const QRect& screen);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void place(const QSize& size, const QRect& anchor);
    void watch(bool on);

    DefinitionChoice* choice_;
    mutable QPointer<DefinitionPickerPanel> panel_;
    Pick pick_;
    QTimer* hideTimer_;
    bool watching_ = false;
};

}  // namespace tolvan::ui
