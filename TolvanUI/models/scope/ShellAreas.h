#pragma once
// What the window's frame around the deck works through (its status bar,
// banners, title strip and window buttons): the project scope, the Git
// reads, the repositories' areas, the banners, the workspace, the files,
// the languages and the window's preferences. The window's wiring makes it
// (WindowAreas::shell); each part lives as long as the window model, so a
// view that can outlive it keeps a QPointer to what it calls. GUI thread
// only.

namespace tolvan::ui {

class BannerControls;
class LanguageState;
class GitReads;
class GitRepoAreas;
class LanguageControls;
class OpenCards;
class ProjectScope;
class WindowChoices;

struct ShellAreas {
    const ProjectScope& projects;
    GitReads& git;
    GitRepoAreas& gitRepos;
    BannerControls& banners;
    OpenCards& workspace;
    LanguageState& files;
    LanguageControls& languages;
    WindowChoices& preferences;
};

}  // namespace tolvan::ui
