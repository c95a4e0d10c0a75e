#pragma once
// The command palette over a project window: on a white (dark: near black)
// slab with a soft shadow and a hairline edge, the search row (magnifying
// glass, the repository chip of a branch pick, the field), the ranked rows
// and the footer with the key hints and the scope prefixes. Every opening
// starts from fresh state seeded by the window's panels; closing drops it.
// GUI thread only.

#include <memory>

#include <QPixmap>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include "TolvanUI/models/palette/PaletteCatalogue.h"

class QHBoxLayout;
class QLabel;
class QPainter;

namespace tolvan::ui {

class CommandPalette;
class LanguageControls;
class PaletteRowList;
class PanelSearchField;
class FramePanels;

class CommandPaletteView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 660;

    // `areas` are the window's, as the palette's entries read them;
    // `languages` tells how far the symbols are indexed.
    CommandPaletteView(const PaletteCatalogue::Areas& areas, LanguageControls& languages, FramePanels& panels,
                       QWidget* parent = nullptr);
    ~CommandPaletteView() override;

    // The open palette's state; none while closed.
    CommandPalette* palette() const { return palette_.get(); }
    PanelSearchField* field() const { return field_; }
    PaletteRowList* rows() const { return rows_; }
    QWidget* symbolsNote() const { return symbolsNote_; }
    QSize sizeHint() const override;
    // The soft shadow, the slab and its hairline edge around `body`, drawn
    // afresh; the panel paints the same from a drawing it keeps.
    static void paintBackground(QPainter& p, const QRect& body, bool dark);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void follow();
    void open();
    void shut();
    void updateChip();
    void updateFooter();
    void updateSymbolsNote();

    PaletteCatalogue::Areas areas_;
    QPointer<const ProjectScope> projects_;  // areas_.projects, held weakly
    QPointer<LanguageControls> languages_;
    QPointer<FramePanels> panels_;
    std::unique_ptr<CommandPalette> palette_;
    QWidget* body_ = nullptr;
    PanelSearchField* field_ = nullptr;
    QLabel* chip_ = nullptr;
    PaletteRowList* rows_ = nullptr;
    // Below the rows in the symbols scope: how far the roots are indexed, and
    // a link that installs the packs their files want.
    QWidget* symbolsNote_ = nullptr;
    QString symbolsNoteSaid_;  // what the note was built for
    QWidget* footer_ = nullptr;
    QHBoxLayout* footerLayout_ = nullptr;
    QStringList footerSaid_;  // what the footer was built for
    // The shadow and the slab, drawn once per width and theme rather than
    // on every paint: a repaint of the rows repaints the translucent panel
    // beneath them, where the shadow's antialiased rings cost more than the
    // rows themselves, and the panel's height changes as the rows do.
    QPixmap bands_;
    QRect bandsBody_;  // the body it was drawn around
    bool bandsDark_ = false;
};

}  // namespace tolvan::ui
