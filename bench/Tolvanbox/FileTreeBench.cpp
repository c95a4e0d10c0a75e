// The sidebar's file tree over the program's real in-process box, offscreen,
// on a folder root of 100,000 files (20 folders of 5,000 files each):
// - expanding a folder of 5,000 entries that was never read paints its rows
//   in under 50 ms: from the click on the folder's row, through the box's
//   listing, to the tree's own repaint showing the entries;
// - while files of the open folder are created, written and deleted on disk
//   (so the box's watcher and index report changes the whole time) and the
//   tree rereads every loaded listing as it does when the program becomes
//   active, scrolling the tree a page at a time stays under 16 ms a frame.
//   A frame is one scroll step: the scroll, the events it causes (changed
//   listings arriving and replacing the rows among them) and the list's own
//   repaint; frames without a repaint are counted (none should be).
// The sidebar is 280 x 900.

#include "TolvanUI/models/files/FileTree.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include "TolvanCore/files/FileRoot.h"
#include "TolvanUI/models/app/AppModel.h"
#include "TolvanUI/models/app/WindowAreas.h"
#include "TolvanUI/models/sidebar/FilesSectionRows.h"
#include "TolvanUI/views/desktop/DesktopSystemActions.h"
#include "TolvanUI/views/shell/ProjectWindow.h"
#include "TolvanUI/views/sidebar/FilesSectionView.h"
#include "TolvanUI/views/sidebar/Sidebar.h"
#include "TolvanUI/views/sidebar/SidebarRowModel.h"
#include "TolvanUI/views/sidebar/SidebarTree.h"
#include "Tolvanbox/WindowSession.h"
#include "bench/support/BenchProgramWindow.h"
#include "bench/support/BenchSummary.h"
#include "bench/support/WindowFrames.h"

namespace {

using tolvan::bench::PaintCount;
using tolvan::bench::quantile;

using namespace tolvan;
using namespace tolvan::ui;

constexpr int kFolders = 20;
constexpr int kFilesPerFolder = 5'000;
constexpr int kExpansions = 10;
constexpr int kFrames = 600;

bool waitFor(const std::function<bool()>& condition, int ms = 60'000) {
    return tolvan::bench::spinUntil(condition, ms);
}

std::string folderName(int i) {
    char name[8];
    std::snprintf(name, sizeof name, "d%02d", i);
    return name;
}

struct FileTreeBench {
    tolvan::bench::BenchProgramWindow program{[](const std::function<bool()>& c) { return waitFor(c); }};
    std::filesystem::path rootPath = program.dir() / "big";
    DesktopSystemActions system;
    std::unique_ptr<Sidebar> sidebar;
    std::string rootId;

    FileTreeBench() {
        for (int f = 0; f < kFolders; ++f) {
            const auto folder = rootPath / folderName(f);
            std::filesystem::create_directories(folder);
            for (int i = 0; i < kFilesPerFolder; ++i)
                std::ofstream(folder / ("file_" + std::to_string(i) + ".txt")) << "line " << i << "\n";
        }
        if (!program.openWindow()) std::abort();
        rootId = program.addFolderRoot(rootPath);
        if (rootId.empty()) std::abort();
        AppModel& model = program.model();

        sidebar = std::make_unique<Sidebar>(WindowAreas::sidebar(model), system, nullptr, SidebarTab::Files);
        sidebar->resize(280, 900);
        sidebar->show();
        // The root shows open and reads its top folder.
        if (!waitFor([&] { return rowOf(SidebarRow::Kind::Folder, folderName(kFolders - 1)) >= 0; })) std::abort();
    }

    ~FileTreeBench() { sidebar.reset(); }

    SidebarTree& tree() const { return *sidebar->filesView()->tree(); }
    FileTree& fileTree() const { return program.session()->model().fileTree(); }
    int rowOf(SidebarRow::Kind kind, const std::string& path) const {
        const QString key = FilesSectionRows::key(kind, FileRef{rootId, path});
        const auto& rows = tree().rows().rows();
        for (std::size_t i = 0; i < rows.size(); ++i)
            if (rows[i].key == key) return static_cast<int>(i);
        return -1;
    }
    // The sidebar's one scroll view scrolls the list, which is as tall as
    // its rows.
    QScrollArea& scroll() const { return *sidebar->scrollArea(); }
    void click(int row) {
        const QPoint at =
            tree().viewport()->mapTo(scroll().widget(), tree().visualRect(tree().rows().index(row)).center());
        scroll().ensureVisible(at.x(), at.y());
        QCoreApplication::processEvents();
        QTest::mouseClick(tree().viewport(), Qt::LeftButton, {}, tree().visualRect(tree().rows().index(row)).center());
    }
};

FileTreeBench& bench() { return tolvan::bench::BenchWindow<FileTreeBench>::shared(); }

void BM_ExpandFolderOf5000(benchmark::State& state) {
    FileTreeBench& b = bench();
    auto* paints = new PaintCount(b.tree().viewport());
    int folder = 0;
    int unpainted = 0;
    std::vector<double> times, listed;
    for (auto _ : state) {
        if (folder >= kFolders) {
            state.SkipWithError("out of folders never read");
            return;
        }
        const std::string name = folderName(folder++);
        const int row = b.rowOf(SidebarRow::Kind::Folder, name);
        if (row < 0) {
            state.SkipWithError("the folder row is missing");
            return;
        }
        const std::size_t before = b.tree().rows().rows().size();
        const std::string firstFile = name + "/file_0.txt";
        QElapsedTimer clock;
        clock.start();
        const int paintsBefore = paints->count;
        double listedMs = -1;
        const auto arrival = QObject::connect(&b.fileTree(), &FileTree::listingsChanged, [&] {
            if (listedMs < 0) listedMs = static_cast<double>(clock.nsecsElapsed()) / 1e6;
        });
        b.click(row);
        // Shown means: the rows are in the list and the list painted after.
        int rowsAt = -1;
        if (!waitFor([&] {
                if (rowsAt < 0 && b.tree().rows().rows().size() >= before + kFilesPerFolder) rowsAt = paints->count;
                return rowsAt >= 0 && paints->count > rowsAt;
            })) {
            state.SkipWithError("the folder's entries never showed");
            return;
        }
        const double ms = static_cast<double>(clock.nsecsElapsed()) / 1e6;
        QObject::disconnect(arrival);
        listed.push_back(listedMs);
        if (paints->count == paintsBefore) ++unpainted;
        state.SetIterationTime(ms / 1e3);
        times.push_back(ms);
        // Closed again outside the timing; its listing stays cached.
        b.click(b.rowOf(SidebarRow::Kind::Folder, name));
        waitFor([&] { return b.tree().rows().rows().size() == before; });
        if (b.rowOf(SidebarRow::Kind::File, firstFile) >= 0) std::abort();
    }
    state.counters["median_ms"] = quantile(times, 0.5);
    state.counters["max_ms"] = quantile(times, 1.0);
    state.counters["listed_ms"] = quantile(listed, 0.5);
    state.counters["unpainted"] = unpainted;
}
BENCHMARK(BM_ExpandFolderOf5000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(kExpansions);

void BM_ScrollWhileTheDiskChanges(benchmark::State& state) {
    FileTreeBench& b = bench();
    const std::string open = folderName(kFolders - 1);
    if (!b.fileTree().isExpanded(b.rootId, open)) b.click(b.rowOf(SidebarRow::Kind::Folder, open));
    if (!waitFor([&] { return b.rowOf(SidebarRow::Kind::File, open + "/file_0.txt") >= 0; })) {
        state.SkipWithError("the open folder never showed");
        return;
    }
    // Creates, writes and deletes files in the open folder and another one
    // the whole time.
    std::atomic<bool> stop{false};
    std::atomic<int> changes{0};
    std::thread writer([&] {
        int n = 0;
        while (!stop.load()) {
            for (const std::string& folder : {open, folderName(0)}) {
                const auto path = b.rootPath / folder / ("new_" + std::to_string(n % 50) + ".txt");
                if (n % 3 == 2) std::filesystem::remove(path);
                else std::ofstream(path) << "change " << n << "\n";
            }
            ++n;
            changes.store(n);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    });
    QScrollBar* bar = b.scroll().verticalScrollBar();
    auto* paints = new PaintCount(b.tree().viewport());
    std::vector<double> frames;
    frames.reserve(kFrames);
    int unpainted = 0;
    std::uint64_t listingsApplied = 0;
    const auto counting = QObject::connect(&b.fileTree(), &FileTree::listingsChanged, [&] { ++listingsApplied; });
    std::optional<QCoro::Task<>> reread;
    for (auto _ : state) {
        bar->setValue(0);
        QCoreApplication::processEvents();
        int step = 1;
        for (int i = 0; i < kFrames; ++i) {
            // Reread everything as the program does on becoming active; the
            // answers land among the frames.
            if (!b.fileTree().refreshing()) reread.emplace(b.fileTree().rereadAll());
            if (bar->value() >= bar->maximum()) step = -1;
            if (bar->value() <= bar->minimum()) step = 1;
            QElapsedTimer clock;
            clock.start();
            const int paintsBefore = paints->count;
            bar->setValue(bar->value() + step * bar->pageStep());
            QCoreApplication::processEvents();
            frames.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
            if (paints->count == paintsBefore) ++unpainted;
        }
        state.SetIterationTime(quantile(frames, 0.5) / 1e3);
    }
    stop.store(true);
    writer.join();
    QObject::disconnect(counting);
    waitFor([&] { return !b.fileTree().refreshing(); });
    state.counters["median_ms"] = quantile(frames, 0.5);
    state.counters["p99_ms"] = quantile(frames, 0.99);
    state.counters["max_ms"] = quantile(frames, 1.0);
    state.counters["frames"] = static_cast<double>(frames.size());
    state.counters["unpainted"] = unpainted;
    state.counters["applied"] = static_cast<double>(listingsApplied);
    state.counters["disk_changes"] = changes.load() * 2.0;
    state.counters["rows"] = static_cast<double>(b.tree().rows().rowCount());
}
BENCHMARK(BM_ScrollWhileTheDiskChanges)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int status = tolvan::bench::runWithSummary(argc, argv, [](const tolvan::bench::Runs& runs) {
        tolvan::bench::BenchWindow<FileTreeBench>::drop();
        using tolvan::bench::counterOf;
        char line[600];
        std::snprintf(line, sizeof line,
                      "expand a folder of 5,000 entries to painted median %.1f ms (goal 50) max %.1f ms (the box's "
                      "listing arrived after %.1f ms), %.0f without a repaint · scroll while the disk changes frame "
                      "median %.2f ms p99 %.2f ms (goal 16) max %.2f ms "
                      "over %.0f frames, %.0f listings replaced, %.0f disk changes, %.0f rows, %.0f without "
                      "a repaint (root of 100,000 files)",
                      counterOf(runs, "BM_ExpandFolderOf5000", "median_ms"),
                      counterOf(runs, "BM_ExpandFolderOf5000", "max_ms"),
                      counterOf(runs, "BM_ExpandFolderOf5000", "listed_ms"),
                      counterOf(runs, "BM_ExpandFolderOf5000", "unpainted"),
                      counterOf(runs, "BM_ScrollWhileTheDiskChanges", "median_ms"),
                      counterOf(runs, "BM_ScrollWhileTheDiskChanges", "p99_ms"),
                      counterOf(runs, "BM_ScrollWhileTheDiskChanges", "max_ms"),
                      counterOf(runs, "BM_ScrollWhileTheDiskChanges", "frames"),
                      counterOf(runs, "BM_ScrollWhileTheDiskChanges", "applied"),
                      counterOf(runs, "BM_ScrollWhileTheDiskChanges", "disk_changes"),
                      counterOf(runs, "BM_ScrollWhileTheDiskChanges", "rows"),
                      counterOf(runs, "BM_ScrollWhileTheDiskChanges", "unpainted"));
        using tolvan::bench::atMost;
        return tolvan::bench::withGoals(
            line, {atMost("expand_median_ms", counterOf(runs, "BM_ExpandFolderOf5000", "median_ms"), 50),
                   atMost("scroll_frame_p99_ms", counterOf(runs, "BM_ScrollWhileTheDiskChanges", "p99_ms"), 16)});
    });
    return status;
}
