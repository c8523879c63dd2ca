/*
 * Makes up price series and writes them as sample directories in the MetaStock, Computrac, CSI and
 * FutureSource formats. Calendar functions produce time stamps, RandomWalk turns them into bars,
 * and BuildSamples encodes the bars into complete file contents in memory; the disk is not touched
 * before WriteSampleFolder. The seeds are constants and the random numbers come from one engine,
 * so repeated runs give the same bytes, and changing the order of random draws changes the data.
 * The order of securities matters too, because it numbers the files. Where a folder has a master
 * file it comes last in the list, and the writing code relies on that.
 */
#include "SampleData.h"

#include "MarketFileWriter.h"
#include "formats/MbfBytes.h"
#include "support/AtomicFile.h"

#include <algorithm>
#include <cmath>
#include <ostream>
#include <random>

namespace tavo::samples {
namespace {

namespace fs = std::filesystem;
namespace mf = tavo::fixtures;
using namespace std::chrono;

// mt19937's sequence is fixed by the standard; the distributions of
// <random> are not, so the few we need are made here from it.
class Random {
public:
    explicit Random(std::uint32_t seed) : engine_(seed) {}
    // The added half keeps the result strictly between 0 and 1, even when the engine returns 0 or
    // its largest value.
    double Uniform() { return (static_cast<double>(engine_()) + 0.5) / 4294967296.0; }
    // Near enough to a standard normal for prices: the sum of twelve
    // uniforms less six.
    double Normal() {
        // A uniform has mean 1/2 and variance 1/12, so twelve of them add up to mean 6 and
        // variance 1. The result stays between -6 and 6, and each call uses up twelve engine
        // values.
        double sum = 0;
        for (int i = 0; i < 12; ++i)
            sum += Uniform();
        return sum - 6.0;
    }

private:
    std::mt19937 engine_;
};

double RoundTo(double x, double tick) {
    return std::round(x / tick) * tick;
}
double CeilTo(double x, double tick) {
    return std::ceil(x / tick - 1e-9) * tick;
}
// The slack works the other way here: 4249.9999999999 ticks counts as 4250 and does not drop to
// 4249.
double FloorTo(double x, double tick) {
    return std::floor(x / tick + 1e-9) * tick;
}

// c_encoding numbers Sunday 0 and Saturday 6. Holidays are not known here and count as weekdays.
bool IsWeekday(year_month_day day) {
    const unsigned wd = weekday(sys_days(day)).c_encoding();
    return wd != 0 && wd != 6;
}

// Text longer than the width is cut, not just shorter text filled with blanks.
std::string Padded(std::string text, std::size_t width) {
    text.resize(width, ' ');
    return text;
}

// The fields of a MetaStock record by field count, as a directory without
// descriptors has them.
std::vector<std::string> FieldNames(int fields) {
    // These names set the column order of the data and are also written into the descriptor file.
    // FieldValue looks values up by the same spelling, so a name changed here must change there.
    // The default serves the eight-field layout with a time.
    switch (fields) {
    case 5:
        return {"DATE", "HIGH", "LOW", "CLOSE", "VOL"};
    case 6:
        return {"DATE", "OPEN", "HIGH", "LOW", "CLOSE", "VOL"};
    case 7:
        return {"DATE", "OPEN", "HIGH", "LOW", "CLOSE", "VOL", "OI"};
    default:
        return {"DATE", "TIME", "OPEN", "HIGH", "LOW", "CLOSE", "VOL", "OI"};
    }
}

double FieldValue(const Bar& bar, const std::string& field) {
    if (field == "DATE") return SystemDate(bar.when.day);
    if (field == "TIME") {
        const int s = bar.when.seconds;
        // For 9:30 the 34200 seconds give 9 * 10000 + 30 * 100 = 93000.
        return (s / 3600) * 10000 + (s % 3600 / 60) * 100 + s % 60; // HHMMSS
    }
    if (field == "OPEN") return bar.open;
    if (field == "HIGH") return bar.high;
    if (field == "LOW") return bar.low;
    if (field == "CLOSE") return bar.close;
    if (field == "VOL") return bar.volume;
    // Any name not matched above ends up here, so a misspelt field would silently yield open
    // interest.
    return bar.openInterest;
}

// MetaStock and Computrac: F<n>.DAT (and F<n>.DOP) per security, MASTER.
std::vector<SampleFile> MetaStockFiles(const std::vector<Security>& securities) {
    // Every security needs at least one bar, because the first and last dates go into its master
    // record.
    std::vector<SampleFile> files;
    std::vector<mf::MasterEntry> entries;
    for (std::size_t i = 0; i < securities.size(); ++i) {
        const Security& s = securities[i];
        // Numbers start at 1 and tie each master record to its F<n>.DAT.
        const unsigned number = static_cast<unsigned>(i + 1);
        const std::vector<std::string> names = FieldNames(s.fields);
        std::vector<std::vector<double>> rows;
        rows.reserve(s.bars.size());
        for (const Bar& bar : s.bars) {
            std::vector<double> row;
            for (const std::string& name : names)
                row.push_back(FieldValue(bar, name));
            rows.push_back(std::move(row));
        }
        // Each field is a four-byte single, so seven fields make a 28-byte record.
        const unsigned recordLength = 4 * static_cast<unsigned>(s.fields);
        files.push_back(
            {"F" + std::to_string(number) + ".DAT", mf::MetaStockData(recordLength, rows)});
        if (s.descriptor) {
            std::string dop = "# " + s.name + " (" + s.symbol + ")\r\n";
            for (const std::string& name : names)
                dop += "\"" + name + "\"\r\n";
            files.push_back({"F" + std::to_string(number) + ".DOP", dop});
        }
        mf::MasterEntry e;
        e.fileNumber = number;
        e.recordLength = recordLength;
        e.fields = static_cast<unsigned>(s.fields);
        e.name = Padded(s.name, 15);
        e.symbol = Padded(s.symbol, 13);
        e.firstDate = SystemDate(s.bars.front().when.day);
        e.lastDate = SystemDate(s.bars.back().when.day);
        e.period = s.period;
        entries.push_back(e);
    }
    mf::Bytes master = mf::MasterFile(entries);
    mf::PutU8(master, 2, static_cast<unsigned>(entries.size())); // the last file number
    // MASTER is appended after the data files: WriteSampleFolder writes in list order, so the
    // master appears once the files it lists are there.
    files.push_back({"MASTER", master});
    return files;
}

// A CSI price as its raw 16-bit field: decimals for price codes 0 and up,
// whole units and a count of eighths to 64ths for -1 to -4.
std::uint16_t CsiRaw(double price, int priceCode) {
    // With code 2 a price of 42.50 becomes 4250. The scaled value has to stay below 65536, since
    // the cast keeps just the low 16 bits.
    if (priceCode >= 0)
        return static_cast<std::uint16_t>(std::llround(price * std::pow(10.0, priceCode)));
    static const double kUnits[] = {0.125, 0.0625, 0.03125, 0.015625};
    const double unit = kUnits[-priceCode - 1];
    // The fraction count takes one decimal digit for eighths and two for the finer units. Thus
    // 452.25 with code -1 is 452 and 2 eighths, stored as 4522, and 112.50 with code -3 is 112 and
    // 16 32nds, stored as 11216.
    const int base = priceCode == -1 ? 10 : 100;
    long long whole = static_cast<long long>(std::floor(price + 1e-9));
    long long parts = std::llround((price - static_cast<double>(whole)) / unit);
    // Rounding can fill up a whole unit: 99.999 in eighths gives 99 and 8 parts, which must carry
    // to 100 and 0, stored as 1000 and not 998.
    if (static_cast<double>(parts) * unit >= 1.0) {
        ++whole;
        parts = 0;
    }
    return static_cast<std::uint16_t>(whole * base + parts);
}

// stoi skips the leading blank of codes such as " 2" and accepts the sign of "-1"; text without a
// number makes it throw.
int PriceCodeOf(const std::string& text) {
    return std::stoi(text);
}

std::vector<SampleFile> CsiFiles(const std::vector<Security>& securities) {
    std::vector<SampleFile> files;
    std::vector<mf::QMasterEntry> entries;
    for (std::size_t i = 0; i < securities.size(); ++i) {
        const Security& s = securities[i];
        const int code = PriceCodeOf(s.priceCode);
        std::vector<mf::CsiBar> bars;
        for (const Bar& b : s.bars) {
            mf::CsiBar c;
            c.date = SystemDate(b.when.day);
            c.open = CsiRaw(b.open, code);
            c.high = CsiRaw(b.high, code);
            c.low = CsiRaw(b.low, code);
            c.close = CsiRaw(b.close, code);
            // The record has three bytes each for volume and open interest, so higher bits are
            // dropped here.
            c.volume = static_cast<std::uint32_t>(b.volume) & 0xFFFFFF;
            c.openInterest = static_cast<std::uint32_t>(b.openInterest) & 0xFFFFFF;
            bars.push_back(c);
        }
        char name[16];
        // The first security gets F001.DTA. QMASTER entries carry no file number, so their order
        // alone links them to the data files, and both lists must grow together.
        std::snprintf(name, sizeof name, "F%03u.DTA", static_cast<unsigned>(i + 1));
        files.push_back({name, mf::CsiData(bars)});
        mf::QMasterEntry e;
        e.name = Padded(s.name, 19);
        e.period = s.period;
        e.priceCode = s.priceCode;
        e.kind = s.kind;
        e.symbol = Padded(s.symbol, 5);
        entries.push_back(e);
    }
    files.push_back({"QMASTER", mf::QMasterFile(entries)});
    return files;
}

// FutureSource 3.0: the data start and record length by layout and width.
struct FsLayout {
    std::size_t dataStart;
    std::size_t recordLength;
};
FsLayout FsLayoutOf(const Security& s) {
    // Volume files are tested first because they keep an ordinary kind letter: CRUDE.DVI is of
    // kind 'D' like CRUDE.DCH, yet holds two values per record instead of four.
    if (s.volumeFile) return s.wide ? FsLayout{150, 10} : FsLayout{147, 7};
    switch (s.kind) {
    case 'V':
        // The length is two bytes per code plus two or four per value. Kind 'V' has a day, a time
        // and four prices: 4 + 8 = 12 bytes narrow, 4 + 16 = 20 wide. It must cover what
        // FutureSourceFile puts in, as FutureSourceRecord cuts or pads to it.
        return s.wide ? FsLayout{160, 20} : FsLayout{144, 12};
    case 'T':
        return s.wide ? FsLayout{144, 8} : FsLayout{144, 6};
    default:
        return s.wide ? FsLayout{144, 18} : FsLayout{150, 10};
    }
}

SampleFile FutureSourceFile(const Security& s) {
    const FsLayout layout = FsLayoutOf(s);
    const unsigned flags = (s.volumeFile ? 1u : 0u) | (s.wide ? 2u : 0u);
    mf::Bytes bytes = mf::FutureSourceHeader(s.kind, flags, layout.dataStart);
    // Prices are stored as scaled integers, so 112.5 at a scale of 32 becomes 3600.
    auto stored = [&](double price) { return std::llround(price * s.scale); };
    for (const Bar& b : s.bars) {
        std::vector<unsigned> codes = {FutureSourceDay(b.when.day)};
        std::vector<std::int64_t> values;
        if (s.volumeFile) {
            values = {std::llround(b.volume), std::llround(b.openInterest)};
        } else {
            // Time is kept in two-second units so that a whole day fits 16 bits: 8:20 is 30000
            // seconds, stored as 15000. An odd second would be lost.
            if (s.kind == 'V' || s.kind == 'T')
                codes.push_back(static_cast<unsigned>(b.when.seconds / 2));
            if (s.kind == 'T')
                values = {stored(b.close)};
            else
                values = {stored(b.open), stored(b.high), stored(b.low), stored(b.close)};
        }
        bytes += mf::FutureSourceRecord(codes, values, s.wide, layout.recordLength);
    }
    return {s.fileName, bytes};
}

Security Listed(std::string name, std::string symbol, char period, std::vector<Bar> bars) {
    Security s;
    s.name = std::move(name);
    s.symbol = std::move(symbol);
    s.period = period;
    s.bars = std::move(bars);
    return s;
}

Security MetaStockSecurity(std::string name, std::string symbol, char period, int fields,
                           bool descriptor, std::vector<Bar> bars) {
    Security s = Listed(std::move(name), std::move(symbol), period, std::move(bars));
    s.fields = fields;
    s.descriptor = descriptor;
    return s;
}

Security CsiSecurity(std::string name, std::string symbol, char period, char kind,
                     std::string priceCode, std::vector<Bar> bars) {
    Security s = Listed(std::move(name), std::move(symbol), period, std::move(bars));
    s.kind = kind;
    s.priceCode = std::move(priceCode);
    return s;
}

Security FsSecurity(std::string fileName, char kind, bool volumeFile, bool wide, double scale,
                    std::vector<Bar> bars) {
    Security s;
    // Has to copy, since the next line moves from fileName.
    s.name = fileName;
    s.fileName = std::move(fileName);
    s.kind = kind;
    s.volumeFile = volumeFile;
    s.wide = wide;
    s.scale = scale;
    s.bars = std::move(bars);
    return s;
}

constexpr year_month_day Ymd(int y, unsigned m, unsigned d) {
    return year_month_day{year{y}, month{m}, day{d}};
}

} // namespace

// Years count from 1900 without wrapping, which keeps dates in ascending order across the century:
// 31 December 1999 is 991231 and 1 January 2000 is 1000101.
double SystemDate(year_month_day d) {
    return (static_cast<int>(d.year()) - 1900) * 10000.0 +
           static_cast<unsigned>(d.month()) * 100.0 + static_cast<unsigned>(d.day());
}

// Counting from 31 December 1960 makes 1 January 1961 day 1. Sixteen bits reach into the year
// 2140.
std::uint16_t FutureSourceDay(year_month_day d) {
    return static_cast<std::uint16_t>((sys_days(d) - sys_days(Ymd(1960, 12, 31))).count());
}

// The first day is included if it is a weekday itself, and a count of zero or less gives an empty
// list.
std::vector<Stamp> Weekdays(year_month_day first, int count) {
    std::vector<Stamp> out;
    for (sys_days d = sys_days(first); static_cast<int>(out.size()) < count; d += days{1})
        if (IsWeekday(year_month_day(d))) out.push_back({year_month_day(d), 0});
    return out;
}

std::vector<Stamp> Fridays(year_month_day first, int count) {
    std::vector<Stamp> out;
    sys_days d = sys_days(first);
    // Moves forward to the first Friday, staying put if the given day is one; from there whole
    // weeks keep the weekday.
    while (weekday(d) != Friday)
        d += days{1};
    for (; static_cast<int>(out.size()) < count; d += days{7})
        out.push_back({year_month_day(d), 0});
    return out;
}

// Bars are stamped with their starting time, and the closing time is excluded: 9:30 to 16:00 in
// steps of 1800 seconds gives 13 bars a day. The step must be positive or the inner loop would not
// advance.
std::vector<Stamp> Intraday(year_month_day first, int dayCount, int openSeconds, int closeSeconds,
                            int stepSeconds) {
    std::vector<Stamp> out;
    for (const Stamp& day : Weekdays(first, dayCount))
        for (int s = openSeconds; s < closeSeconds; s += stepSeconds)
            out.push_back({day.day, s});
    return out;
}

// Builds one bar per stamp, in order. The close follows a random walk in logarithms, the open
// starts near the previous close, and high and low are then spread around those two. The start
// price must be above zero for its logarithm to exist.
std::vector<Bar> RandomWalk(const std::vector<Stamp>& stamps, const Walk& walk) {
    Random rng(walk.seed);
    const double tick = walk.tick;
    const double anchor = std::log(walk.start);
    double logClose = anchor;
    double previous = RoundTo(walk.start, tick);
    double openInterest = walk.openInterest;
    std::vector<Bar> bars;
    bars.reserve(stamps.size());
    for (const Stamp& stamp : stamps) {
        Bar b;
        b.when = stamp;
        // The gap from the previous close has a quarter of the bar's volatility. Taking at least
        // one tick keeps the price above zero.
        b.open =
            std::max(tick, RoundTo(previous * (1 + 0.25 * walk.volatility * rng.Normal()), tick));
        // Besides the random step, each bar pulls the logarithm back by 1% of its distance from
        // the start, so long series do not drift off without limit.
        logClose += walk.volatility * rng.Normal() - 0.01 * (logClose - anchor);
        b.close = std::max(tick, RoundTo(std::exp(logClose), tick));
        const double spread = 0.4 * walk.volatility;
        // The factor is never below 1 and rounding goes up, so the high cannot fall under the open
        // or close; the low mirrors this downwards.
        b.high = CeilTo(std::max(b.open, b.close) * (1 + spread * std::fabs(rng.Normal())), tick);
        b.low = FloorTo(std::min(b.open, b.close) * (1 - spread * std::fabs(rng.Normal())), tick);
        b.low = std::max(tick, b.low);
        // Normal is called here just when volume is wanted. Switching volume or open interest on
        // or off therefore shifts the random sequence and changes the prices of the bars that
        // follow, even with the same seed.
        if (walk.volume > 0) b.volume = std::round(walk.volume * std::exp(0.3 * rng.Normal()));
        if (walk.openInterest > 0) {
            // Open interest wanders by about 1% of its starting level per bar and is drawn back by
            // 2% of its distance from that level. The unrounded value carries on to the next bar.
            openInterest += walk.openInterest * (0.01 * rng.Normal()) +
                            0.02 * (walk.openInterest - openInterest);
            b.openInterest = std::max(1.0, std::round(openInterest));
        }
        bars.push_back(b);
        previous = b.close;
    }
    return bars;
}

std::vector<SampleFolder> BuildSamples() {
    std::vector<SampleFolder> folders;

    // MetaStock: descriptors for some, the usual layouts for the others, one
    // series across 2000, a weekly index and intraday bars with a time.
    SampleFolder ms{"MS", "MASTER", {}, {}};
    ms.securities = {
        MetaStockSecurity(
            "SAMPLE INDUSTRY", "SMPL", 'D', 7, true,
            RandomWalk(Weekdays(Ymd(2023, 1, 2), 300), {42.50, 0.018, 0.01, 250000, 0, 11})),
        MetaStockSecurity(
            "GLOBEX CRUDE", "CL", 'D', 7, false,
            RandomWalk(Weekdays(Ymd(1999, 6, 1), 300), {17.50, 0.022, 0.01, 60000, 120000, 12})),
        MetaStockSecurity(
            "ACME MOTORS", "ACME", 'D', 5, false,
            RandomWalk(Weekdays(Ymd(2023, 3, 1), 250), {18.25, 0.021, 0.01, 900000, 0, 13})),
        MetaStockSecurity(
            "TAVO 100 INDEX", "TVX", 'W', 6, true,
            RandomWalk(Fridays(Ymd(1996, 1, 5), 260), {1000.0, 0.022, 0.01, 4.0e6, 0, 14})),
        MetaStockSecurity(
            "SAMPLE TECH", "STEC", 'I', 8, false,
            RandomWalk(Intraday(Ymd(2024, 3, 4), 20, 9 * 3600 + 1800, 16 * 3600, 1800),
                       {126.10, 0.004, 0.01, 40000, 0, 15})),
    };
    // The files are encoded from the securities already stored in the folder, so this has to
    // follow the assignment and come before the move.
    ms.files = MetaStockFiles(ms.securities);
    folders.push_back(std::move(ms));

    SampleFolder cpt{"CPT", "MASTER", {}, {}};
    cpt.securities = {
        MetaStockSecurity("TREASURY BONDS", "US", 'D', 7, true,
                          RandomWalk(Weekdays(Ymd(2022, 9, 1), 300),
                                     {112.50, 0.006, 0.03125, 350000, 1.2e6, 21})),
        MetaStockSecurity(
            "SOYBEANS", "S", 'D', 6, false,
            RandomWalk(Weekdays(Ymd(2023, 1, 3), 300), {1450.25, 0.012, 0.25, 80000, 0, 22})),
        MetaStockSecurity(
            "SWISS FRANC", "SF", 'W', 7, true,
            RandomWalk(Fridays(Ymd(2019, 1, 4), 200), {1.0150, 0.011, 0.0001, 150000, 60000, 23})),
    };
    cpt.files = MetaStockFiles(cpt.securities);
    folders.push_back(std::move(cpt));

    // CSI prices are 16-bit integers: decimals, eighths (corn) and 32nds
    // (bonds) by the price code.
    SampleFolder csi{"CSI", "QMASTER", {}, {}};
    // Prices must fit 16 bits after scaling. The index starts at 1000.0 and therefore uses one
    // decimal, giving 10000; with two it would be 100000 and overflow.
    csi.securities = {
        CsiSecurity(
            "SAMPLE INDUSTRIES", "SMPL", 'D', 'S', " 2",
            RandomWalk(Weekdays(Ymd(2023, 1, 2), 300), {42.50, 0.018, 0.01, 250000, 0, 31})),
        CsiSecurity(
            "GLOBEX CRUDE", "CL", 'D', 'C', " 2",
            RandomWalk(Weekdays(Ymd(2023, 1, 3), 300), {78.50, 0.022, 0.01, 300000, 250000, 32})),
        CsiSecurity(
            "CORN", "C", 'D', 'C', "-1",
            RandomWalk(Weekdays(Ymd(2023, 1, 3), 300), {452.25, 0.012, 0.25, 120000, 400000, 33})),
        CsiSecurity("TREASURY BONDS", "US", 'D', 'C', "-3",
                    RandomWalk(Weekdays(Ymd(2022, 9, 1), 300),
                               {112.50, 0.006, 0.03125, 350000, 1.2e6, 34})),
        CsiSecurity("TAVO 100 INDEX", "TVX", 'W', 'I', " 1",
                    RandomWalk(Fridays(Ymd(1996, 1, 5), 260), {1000.0, 0.022, 0.1, 0, 0, 35})),
    };
    csi.files = CsiFiles(csi.securities);
    folders.push_back(std::move(csi));

    // FutureSource: one file per contract, in each record layout.
    const std::vector<Stamp> crudeDays = Weekdays(Ymd(2023, 1, 3), 300);
    // The empty master name marks the files as independent, which makes WriteSampleFolder decide
    // file by file what to keep.
    SampleFolder fs{"FSDATA", "", {}, {}};
    // Each price scale turns a tick into a whole number, such as 0.25 * 100 = 25, so storing loses
    // nothing. SP500.WCH is wide because 2530.00 * 100 = 253000 exceeds 16 bits, as does the open
    // interest in CRUDE.DVI.
    fs.securities = {
        FsSecurity("CRUDE.DCH", 'D', false, false, 100,
                   RandomWalk(crudeDays, {78.50, 0.022, 0.01, 0, 0, 41})),
        FsSecurity("CRUDE.DVI", 'D', true, true, 1,
                   RandomWalk(crudeDays, {78.50, 0.022, 0.01, 280000, 1.5e6, 41})),
        FsSecurity("CORN.PCH", 'P', false, false, 100,
                   RandomWalk(Weekdays(Ymd(2023, 1, 3), 300), {452.25, 0.012, 0.25, 0, 0, 42})),
        FsSecurity("SP500.WCH", 'W', false, true, 100,
                   RandomWalk(Fridays(Ymd(2019, 1, 4), 260), {2530.00, 0.022, 0.25, 0, 0, 43})),
        FsSecurity(
            "GOLD.VCH", 'V', false, false, 10,
            RandomWalk(Intraday(Ymd(2024, 3, 4), 20, 8 * 3600 + 1200, 13 * 3600 + 1800, 1800),
                       {1985.0, 0.002, 0.1, 0, 0, 44})),
        FsSecurity("BONDS.TCH", 'T', false, false, 32,
                   RandomWalk(Intraday(Ymd(2024, 3, 4), 2, 8 * 3600 + 1200, 15 * 3600, 120),
                              {112.50, 0.0003, 0.03125, 0, 0, 45})),
    };
    for (const Security& s : fs.securities)
        fs.files.push_back(FutureSourceFile(s));
    folders.push_back(std::move(fs));
    return folders;
}

// Returns true when the folder was written and also when existing data was kept; false means the
// directory or a file could not be made. Lines are appended to the report, and earlier ones stay.
bool WriteSampleFolder(const fs::path& dir, const SampleFolder& folder,
                       std::vector<std::string>& report) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) {
        report.push_back("cannot create " + dir.string() + ": " + ec.message());
        return false;
    }
    // A lookup that ends in an error counts as not present.
    auto present = [&](const std::string& name) {
        std::error_code e;
        return fs::exists(FindMarketFile(dir, name), e);
    };
    if (!folder.master.empty()) {
        // The master file is named first: it is what the user would open.
        for (auto f = folder.files.rbegin(); f != folder.files.rend(); ++f) {
            // A single file of ours already there is enough to leave the whole directory
            // untouched. The search runs backwards because the master is last in the list.
            if (present(f->name)) {
                report.push_back(dir.string() + " kept as it is: it already holds " +
                                 FindMarketFile(dir, f->name).filename().string());
                return true;
            }
        }
    }
    std::vector<fs::path> written;
    int kept = 0;
    for (const SampleFile& f : folder.files) {
        if (folder.master.empty() && present(f.name)) {
            ++kept;
            continue;
        }
        const fs::path path = dir / f.name;
        std::string error;
        if (!WriteFileAtomically(path, f.bytes, &error)) {
            // A master file must not list data files that are not there.
            for (const fs::path& p : written)
                fs::remove(p, ec);
            report.push_back("cannot write " + path.string() + ": " + error);
            return false;
        }
        // Files that were kept never get into this list, so undoing a failed write removes just
        // what this call created.
        written.push_back(path);
    }
    std::string line = dir.string() + ": ";
    if (folder.master.empty())
        line += std::to_string(written.size()) + " files written";
    else
        line += std::to_string(folder.securities.size()) + " securities written";
    if (kept > 0) line += ", " + std::to_string(kept) + " already there kept";
    report.push_back(line);
    return true;
}

// A folder that fails does not stop the others; the exit status stays 1 once any has failed.
// Report lines go to out or err according to their folder's result.
int WriteSamples(const fs::path& runDir, std::ostream& out, std::ostream& err) {
    int status = 0;
    for (const SampleFolder& folder : BuildSamples()) {
        std::vector<std::string> report;
        const bool ok = WriteSampleFolder(runDir / folder.folder, folder, report);
        for (const std::string& line : report)
            (ok ? out : err) << "tavo-samples: " << line << '\n';
        if (!ok) status = 1;
    }
    return status;
}

} // namespace tavo::samples
