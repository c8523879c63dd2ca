// The window while a 1,000,000-row ASCII file (8 columns) is read into a
// workbook, offscreen: how long the window's thread goes without handling
// its events (the progress box's repaints wait that long at most), and how
// long Cancel takes to end the load.

#include "app/formats/LoadProgress.h"
#include "formats/OpenFlow.h"
#include "formats/ReadDataFile.h"
#include "workbook/Workbook.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <unistd.h>

using namespace tavo;
using namespace tavo::app;

namespace {

constexpr int kRows = 1000000;

// The file, written once into a directory of its own and removed at exit.
struct BigFile {
    std::filesystem::path dir, path;
    BigFile() {
        dir = std::filesystem::temp_directory_path() /
              ("tavo-bench-load-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        path = dir / "big.txt";
        std::ofstream out(path);
        std::mt19937 rng(1);
        char line[128];
        for (int r = 0; r < kRows; ++r) {
            const int n = std::snprintf(line, sizeof line, "%d", 950101 + r % 28);
            out.write(line, n);
            for (int c = 1; c < 8; ++c) {
                const int m = std::snprintf(line, sizeof line, " %.4f",
                                            static_cast<double>(rng() % 1000000) / 100.0);
                out.write(line, m);
            }
            out.put('\n');
        }
    }
    ~BigFile() {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

BigFile& File() {
    static BigFile file;
    return file;
}

// Loads the file through the progress box; cancelAfterMs >= 0 presses
// Cancel that long after the start. Returns the longest pause of the
// window's thread and the time from Cancel to the end of the load.
struct LoadTimes {
    double longestPauseMs = 0, cancelMs = 0, totalMs = 0;
    bool loaded = false;
};

LoadTimes LoadOnce(int cancelAfterMs) {
    QWidget window;
    SilentMessages messages;
    LoadProgress progress(&window, "Loading big.txt", messages);
    LoadRequest request = MakeFileRequest(kFileAscii, File().dir, "big.txt", false);
    request.progress = [&](std::uint64_t done, std::uint64_t total) {
        return progress.Report(done, total);
    };
    auto wb = MakeTextWorkbook(kFileAscii, "big.txt", 0);
    LoadTimes times;
    QElapsedTimer clock, sinceTick, sinceCancel;
    clock.start();
    sinceTick.start();
    QTimer ticks;
    ticks.setInterval(5);
    QObject::connect(&ticks, &QTimer::timeout, [&] {
        times.longestPauseMs =
            std::max(times.longestPauseMs, static_cast<double>(sinceTick.nsecsElapsed()) / 1e6);
        sinceTick.restart();
        if (cancelAfterMs >= 0 && !sinceCancel.isValid() && clock.elapsed() >= cancelAfterMs) {
            sinceCancel.start();
            emit progress.Box()->cancelRequested();
        }
    });
    ticks.start();
    progress.Run([&] {
        wb->InitialUpdate(
            [&](Workbook& w) { return ReadDataFile(w, request, progress.ReaderMessages()); });
    });
    if (sinceCancel.isValid())
        times.cancelMs = static_cast<double>(sinceCancel.nsecsElapsed()) / 1e6;
    times.totalMs = static_cast<double>(clock.nsecsElapsed()) / 1e6;
    times.loaded = wb->loadResult;
    return times;
}

void BM_LoadMillionRowsResponsive(benchmark::State& state) {
    File();
    LoadTimes worst;
    for (auto _ : state) {
        const LoadTimes t = LoadOnce(-1);
        worst.longestPauseMs = std::max(worst.longestPauseMs, t.longestPauseMs);
        worst.loaded = t.loaded;
    }
    state.counters["longest_pause_ms"] = worst.longestPauseMs;
    state.counters["loaded"] = worst.loaded;
}
BENCHMARK(BM_LoadMillionRowsResponsive)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_CancelMillionRowLoad(benchmark::State& state) {
    File();
    double worstCancel = 0;
    for (auto _ : state) {
        const LoadTimes t = LoadOnce(300);
        worstCancel = std::max(worstCancel, t.cancelMs);
    }
    state.counters["cancel_ms"] = worstCancel;
}
BENCHMARK(BM_CancelMillionRowLoad)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::benchmark::Initialize(&argc, argv);
    ::benchmark::RunSpecifiedBenchmarks();
    ::benchmark::Shutdown();
    return 0;
}
