#pragma once
// Sample market data for a new user's first File Open: a few securities of
// plausible daily, weekly and intraday bars in each market-data format the
// workbench reads, written into the run directory's default data folders.
// Everything is made from fixed seeds, so every run writes the same bytes.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

namespace tavo::samples {

// A bar's time: the day and the seconds since midnight (0 for daily and
// weekly bars).
struct Stamp {
    std::chrono::year_month_day day;
    std::int32_t seconds = 0;
};

struct Bar {
    Stamp when;
    double open = 0, high = 0, low = 0, close = 0;
    double volume = 0, openInterest = 0;
};

// The date as the workbench shows it: YYMMDD, with the year counted from
// 1900 (1 January 2000 is 1000101).
double SystemDate(std::chrono::year_month_day day);
// The FutureSource day number: day 1 is 1 January 1961.
std::uint16_t FutureSourceDay(std::chrono::year_month_day day);

// Calendars: count weekdays from first on (first itself when a weekday);
// count Fridays from first on; days weekdays of bars every stepSeconds from
// openSeconds up to (not including) closeSeconds.
std::vector<Stamp> Weekdays(std::chrono::year_month_day first, int count);
std::vector<Stamp> Fridays(std::chrono::year_month_day first, int count);
std::vector<Stamp> Intraday(std::chrono::year_month_day first, int days, int openSeconds,
                            int closeSeconds, int stepSeconds);

struct Walk {
    double start = 100;       // the first open, and the level the walk drifts back to
    double volatility = 0.01; // of the close from bar to bar
    double tick = 0.01;       // prices are whole ticks
    double volume = 0;        // typical volume; 0 for none
    double openInterest = 0;  // typical open interest; 0 for none
    std::uint32_t seed = 1;
};
// A random walk of the close, gently pulled back towards the start so a
// long series stays in the range its file format can hold, with opens
// near the previous close and highs and lows around both.
std::vector<Bar> RandomWalk(const std::vector<Stamp>& stamps, const Walk& walk);

// One security as the tool writes it.
struct Security {
    std::string name;
    std::string symbol;
    char period = 'D';       // 'D', 'W', or 'I' (intraday) in a MASTER
    int fields = 7;          // MetaStock and Computrac: 5 to 8 (the usual layouts)
    bool descriptor = false; // MetaStock and Computrac: write F<n>.DOP
    std::string priceCode;   // CSI: two characters, " 2", "-1", "-3"
    char kind = 'S';         // CSI: 'S', 'I', 'C'; FutureSource: 'D', 'W', 'M', 'P', 'V', 'T'
    std::string fileName;    // FutureSource: the file's name
    bool volumeFile = false; // FutureSource: a volume and open interest file
    bool wide = false;       // FutureSource: 32-bit values
    double scale = 1;        // FutureSource: stored integer per price unit (100: cents)
    std::vector<Bar> bars;
};

struct SampleFile {
    std::string name;
    std::string bytes;
};

// One data folder of the run directory and the files it gets.
struct SampleFolder {
    std::string folder; // "MS", "CPT", "CSI", "FSDATA"
    std::string master; // "MASTER", "QMASTER"; empty: independent files
    std::vector<Security> securities;
    std::vector<SampleFile> files; // the master file last
};

// The four folders with their securities and encoded files.
std::vector<SampleFolder> BuildSamples();

// Writes a folder's files into dir (created when missing). A folder with a
// master file is written only when none of its files is there yet, in any
// letter case, so a user's own data is never overwritten or mixed with
// ours; independent files are written one by one when missing. Each file
// is written completely or not at all; when a write fails, the files this
// call wrote are removed again. Appends what it did to report; false on a
// failed write, with the reason in report.
bool WriteSampleFolder(const std::filesystem::path& dir, const SampleFolder& folder,
                       std::vector<std::string>& report);

// The tool: writes every folder under runDir; exit code 0 or 1.
int WriteSamples(const std::filesystem::path& runDir, std::ostream& out, std::ostream& err);

} // namespace tavo::samples
