#pragma once
// The definition source a file card gives its code editor: the window's
// box, the card's root and path, opening answers in this window, and the
// notice for a file whose language has no installed pack (said in the
// window's banner, with an offer to install the pack through the window's
// language support, which then follows the install and the index built
// after it). Holds the window (by its banner reads and workspace) and the
// card weakly. GUI thread only.

#include <optional>
#include <string>
#include <vector>

#include <QString>

#include "TolvanUI/models/definitions/DefinitionSource.h"
#include "TolvanUI/models/runtime/ClientCalls.h"

namespace tolvan::ui {

class BannerReads;
class CardLookup;
class FileCardModel;
class LanguageControls;
class Reporter;
class SymbolStatusReads;

namespace DefinitionCardSource {

// What of the window a source reaches: its box, its reporter and what its
// banner says (the same window's banners, so the one goes with the other),
// the language state of its roots, its cards and its language support
// (which installs a pack so that the window follows the install).
struct WindowParts {
    ClientCalls calls;
    Reporter& reporter;
    BannerReads& banners;
    const SymbolStatusReads& files;
    CardLookup& cards;
    LanguageControls* languages = nullptr;
};

DefinitionSource make(const WindowParts& window, FileCardModel& card);
// The lower-cased extension of `path` when the root's symbol index reports
// it as lacking a pack; none for plain, image and extensionless files.
std::optional<std::string> missingLanguage(const SymbolStatusReads& files, const std::string& root,
                                           const std::string& path);
// Whether the box said the root's `.h` headers are C++'s (a root that holds
// C++ sources); false before its first status.
bool rootHeadersCpp(const SymbolStatusReads& files, const std::string& root);
// Shows `text` in the window's banner; for the missing-pack notice, also
// offers to install the pack the box lists for that extension (C++ for a
// `.h` header where the box reads the root's headers as C++, `cppHeaders`,
// or its index suggests C++, `suggested` being the ids it suggests).
// `reporter` tells the banners `banners` reads. With the window's
// `languages`, the offer installs through it (marks, watch and a fresh
// status poll, so the next lookup sees the pack) and is not made while that
// pack is being installed; without them the box is asked directly.
void sayNotice(Reporter& reporter, BannerReads& banners, const ClientCalls& calls, const QString& text,
               const std::optional<std::string>& missing, const std::vector<std::string>& suggested = {},
               bool cppHeaders = false, LanguageControls* languages = nullptr);

}  // namespace DefinitionCardSource

}  // namespace tolvan::ui
