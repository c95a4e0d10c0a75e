/*
 * Works out which buttons a file card's header shows and carries out their presses.
 * FileHeaderPlan::of turns the file's facts, the dirty and editable flags and the shared switches
 * into a plan without changing anything. The actions then take that plan and check its flags again
 * before they write a preference or call the card, so a press on a disabled button has no effect.
 * They trust the plan to match the current state, so it has to be made anew when the facts or
 * switches change.
 */
#include "TolvanUI/models/cards/FileHeaderActions.h"

#include "TolvanUI/models/cards/CardModel.h"
#include "TolvanUI/models/cards/SavesToDisk.h"
#include "TolvanUI/models/runtime/Prefs.h"
#include "TolvanUI/models/runtime/keys/KeyText.h"

namespace tolvan::ui {
namespace {

const QString kFileSourceSymbol = QStringLiteral("chevron.left.forwardslash.chevron.right");

// The path's extension in lower case, "" without one.
QString fileLowerExtension(const std::string& path) {
    // Taking the last component first keeps a dot in a folder name out: "v1.2/readme" has no
    // extension.
    const QString name = QString::fromStdString(path).section(QLatin1Char('/'), -1);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // A leading dot counts here, so a file named ".md" has the extension "md".
    return dot < 0 ? QString() : name.mid(dot + 1).toLower();
}

bool extensionIsOneOf(const QString& extension, std::initializer_list<const char*> list) {
    for (const char* e : list)
        if (extension == QLatin1String(e)) return true;
    return false;
}

struct FileViewRow {
    FileHeaderPlan::View view;
    const char* symbol;  // while the source shows
    const char* dirtyHelp;
    const char* showHelp;
};

// Rows follow the order of FileHeaderPlan::View without None, because the plan finds a row by the
// enum value minus one: Reader is 1 and takes row 0. A new view needs its row at the matching
// place.
constexpr FileViewRow kFileViewRows[] = {
    {FileHeaderPlan::View::Reader, "book", "Save or discard the changes to read the file.", "Read."},
    {FileHeaderPlan::View::Preview, "eye", "Save or discard the changes to preview the page.", "Preview the page."},
    {FileHeaderPlan::View::Picture, "photo", "Save or discard the changes to see the picture.", "Show the picture."},
};

}  // namespace

const KeyChord& FileHeaderPlan::saveKey() {
    static const KeyChord key("s", {KeyModifier::Command});
    return key;
}

FileHeaderPlan FileHeaderPlan::of(const FileCardFacts& file, bool dirty, bool editable,
                                  const FileViewSwitches& switches) {
    FileHeaderPlan plan;
    plan.spinner = file.loading || file.saving;
    // A first load without text shows just the spinner, so the toolbar is not empty then.
    plan.empty = !plan.spinner && !file.hasText;
    // Without text the buttons keep their defaults, which are hidden.
    if (!file.hasText) return plan;

    // A dirty card always shows its text, so nothing renders while it is dirty.
    const QString extension = fileLowerExtension(file.path);
    const bool clean = !dirty;
    const bool readerFile = extensionIsOneOf(extension, {"md", "markdown", "mdx"});
    const bool previewFile = extensionIsOneOf(extension, {"html", "htm", "xhtml"});
    const bool readerShows = readerFile && switches.reader && clean;
    const bool previewShows = previewFile && switches.htmlPreview && clean;
    const bool pictureShows = switches.reader && file.hasSvgImage && clean;
    // The extension decides before the picture does, so a file gets one view and one switch at
    // most.
    if (readerFile) plan.view = View::Reader;
    else if (previewFile) plan.view = View::Preview;
    else if (file.hasSvgImage) plan.view = View::Picture;
    plan.rendered = readerShows || previewShows || pictureShows;

    // A clean "README.md" with the reader on is rendered, so its button offers the source. Once
    // dirty it is not rendered: the button shows "book", is disabled and faint, and its help asks
    // to save or discard first.
    if (plan.view != View::None) {
        const FileViewRow& row = kFileViewRows[static_cast<int>(plan.view) - 1];
        plan.viewSwitch.shown = true;
        plan.viewSwitch.symbol = plan.rendered ? kFileSourceSymbol : QString::fromLatin1(row.symbol);
        plan.viewSwitch.help = dirty           ? QString::fromUtf8(row.dirtyHelp)
                               : plan.rendered ? QStringLiteral("Show the source.")
                                               : QString::fromUtf8(row.showHelp);
        plan.viewSwitch.enabled = clean;
        plan.viewSwitch.dimmed = dirty;
    }
    // Files with no rendered view come here too, since `rendered` stays false for them.
    if (!plan.rendered) {
        plan.wrap.shown = true;
        plan.wrap.symbol =
            switches.wraps ? QStringLiteral("text.alignleft") : QStringLiteral("arrow.left.and.right.text.vertical");
        plan.wrap.help =
            switches.wraps ? QStringLiteral("Long lines wrap.") : QStringLiteral("Long lines scroll sideways.");
    }
    if (editable) {
        plan.discard = {true,
                        QStringLiteral("arrow.uturn.backward"),
                        QStringLiteral("Discard Changes: Read the file again."),
                        dirty,
                        std::nullopt,
                        !dirty};
        // A running write disables Save so that the button cannot start a second one, while tint
        // and dimming follow `dirty` alone.
        plan.save = {true,
                     QStringLiteral("square.and.arrow.down"),
                     QStringLiteral("Save (%1).").arg(KeyText::chord(saveKey())),
                     dirty && !file.saving,
                     dirty ? std::optional(PaletteRole::Green) : std::nullopt,
                     !dirty};
    }
    return plan;
}

namespace FileHeaderActions {

// Writes the opposite of what the card shows. For a clean card that is the opposite of the stored
// switch, so a plan made before the last flip would write the same value again. Reader and Picture
// share one setting: showing the source of an SVG also shows it for Markdown in every file card.
void flipView(Prefs& prefs, const FileHeaderPlan& plan) {
    if (!plan.viewSwitch.shown || !plan.viewSwitch.enabled) return;
    const BoolSetting& setting = plan.view == FileHeaderPlan::View::Preview ? settingOf(&FileViewSwitches::htmlPreview)
                                                                            : settingOf(&FileViewSwitches::reader);
    prefs.setBool(QString::fromLatin1(setting.key), !plan.rendered);
}

// Reads the stored value at the time of the press and so needs no plan.
void flipWraps(Prefs& prefs) {
    prefs.setBool(QString::fromLatin1(settingOf(&FileViewSwitches::wraps).key), !FileViewSwitches::read(prefs).wraps);
}

void discard(CardModel& model, const FileHeaderPlan& plan) {
    if (plan.discard.shown && plan.discard.enabled) model.rereadFile();
}

// Saving is found on the model by dynamic_cast to SavesToDisk; a card that does not implement it
// is left alone.
void save(CardModel& model, const FileHeaderPlan& plan) {
    if (!plan.save.shown || !plan.save.enabled) return;
    // The write is the card's own: it runs to its end even when the header goes.
    if (auto* file = dynamic_cast<SavesToDisk*>(&model)) auto running = file->save();
}

}  // namespace FileHeaderActions
}  // namespace tolvan::ui
