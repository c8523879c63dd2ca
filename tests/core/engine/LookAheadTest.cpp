// The look-ahead marks of the dispatch list, found by probing: every
// implemented keyword runs on a random market series, then on the same series
// with the rows after i replaced. A keyword marked past-only must give the
// same rows 0..i both times; a keyword marked as looking ahead must not.

#include "engine/DispatchTable.h"
#include "engine/IndicatorLibrary.h"
#include "operations/OperationCatalogue.h"
#include "support/Messages.h"

#include <bit>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <random>
#include <string>
#include <vector>

using namespace tavo;

namespace {

constexpr std::int32_t kRows = 400;

struct Bars {
    ColumnSeries open, high, low, close, vol;
};

// A random walk with consistent bars; rows from `from` on are drawn from a
// second stream, after a jump of the level by `jump`, so that the two
// versions share rows 0..from-1 exactly and differ strongly after them
// (a sign output such as a band signal changes only when they do).
Bars MakeBars(std::uint32_t seed, std::int32_t from, std::uint32_t tailSeed, float jump = 1.0f) {
    Bars b;
    std::mt19937 rng(seed);
    std::mt19937 tail(tailSeed);
    float close = 100.0f;
    for (std::int32_t r = 0; r < kRows; ++r) {
        std::mt19937& g = r < from ? rng : tail;
        if (r == from) close *= jump;
        if (r >= from && jump == 0.0f) {
            // A flat tail: it narrows every whole-series deviation.
            close = b.close.empty() ? 100.0f : b.close.back();
            if (IsEmptyValue(close)) close = 100.0f;
            b.open.push_back(close);
            b.high.push_back(close + 0.01f);
            b.low.push_back(close - 0.01f);
            b.close.push_back(close);
            b.vol.push_back(1000.0f);
            continue;
        }
        std::uniform_real_distribution<float> step(-2.0f, 2.0f), spread(0.1f, 3.0f),
            volume(1000.0f, 50000.0f);
        const float open = close + step(g);
        close = open + step(g);
        if (close < 5.0f) close = 5.0f + spread(g);
        const float hi = std::max(open, close) + spread(g);
        const float lo = std::max(1.0f, std::min(open, close) - spread(g));
        b.open.push_back(open);
        b.high.push_back(hi);
        b.low.push_back(lo);
        b.close.push_back(close);
        b.vol.push_back(std::floor(volume(g)));
    }
    // A few empty rows early and inside, as real columns have.
    for (std::int32_t r : {3, 4, 120})
        if (r < from) b.close[static_cast<std::size_t>(r)] = EMPTY_VALUE;
    return b;
}

const ColumnSeries& SeriesFor(const Bars& b, const std::string& label) {
    if (label.rfind("open", 0) == 0) return b.open;
    if (label.rfind("high", 0) == 0) return b.high;
    if (label.rfind("low", 0) == 0) return b.low;
    if (label.rfind("vol", 0) == 0) return b.vol;
    return b.close;
}

IndicatorRun MakeRun(const std::string& keyword, const LibraryEntry& entry, const Bars& bars) {
    IndicatorRun run;
    run.keyword = keyword;
    run.rowCount = kRows;
    ColumnSeries* ins[] = {&run.In1, &run.In2, &run.In3, &run.In4, &run.In5};
    for (std::size_t k = 0; k < 5; ++k)
        *ins[k] = k < entry.inputLabels.size() ? SeriesFor(bars, entry.inputLabels[k])
                                               : ColumnSeries(kRows, EMPTY_VALUE);
    float* ps[] = {&run.P1, &run.P2, &run.P3, &run.P4, &run.P5, &run.P6};
    for (std::size_t k = 0; k < entry.parameterDefaults.size() && k < 6; ++k)
        *ps[k] = entry.parameterDefaults[k];
    run.Out1.assign(kRows, 0.0f);
    run.Out2.assign(kRows, 0.0f);
    run.Out3.assign(kRows, 0.0f);
    return run;
}

// The shipped library entry that runs each algorithm (an alias takes the
// entry of any name calling the same algorithm).
std::map<IndicatorAlgorithm, LibraryEntry> EntriesByAlgorithm() {
    std::map<std::string, LibraryEntry> byKeyword;
    for (const LibraryFile& file : kLibraryFiles) {
        std::ifstream in(std::filesystem::path(TAVO_SOURCE_DIR) / "data" / file.fileName);
        for (std::string line; std::getline(in, line);) {
            if (line.empty() || line[0] == '/' || line[0] == '*') continue;
            LibraryEntry e = IndicatorLibrary::ParseEntry(line);
            if (e.Usable()) byKeyword.emplace(e.keyword, e);
        }
    }
    std::map<IndicatorAlgorithm, LibraryEntry> out;
    for (const DispatchRow& row : DispatchList()) {
        auto it = byKeyword.find(std::string(row.name));
        if (it != byKeyword.end()) out.emplace(row.algorithm, it->second);
    }
    return out;
}

bool SameBits(float a, float b) {
    return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}

// The first row at or before `cut` whose result differs, or -1.
std::int32_t FirstChangedRow(const IndicatorRun& a, const IndicatorRun& b, std::int32_t cut) {
    const ColumnSeries* outsA[] = {&a.Out1, &a.Out2, &a.Out3};
    const ColumnSeries* outsB[] = {&b.Out1, &b.Out2, &b.Out3};
    for (std::int32_t r = 0; r <= cut; ++r)
        for (int k = 0; k < 3; ++k)
            if (!SameBits((*outsA[k])[static_cast<std::size_t>(r)],
                          (*outsB[k])[static_cast<std::size_t>(r)]))
                return r;
    return -1;
}

TEST(LookAhead, MarksMatchWhatEachAlgorithmReads) {
    const auto entries = EntriesByAlgorithm();
    std::vector<std::string> wronglyPast, wronglyAhead;
    for (const DispatchRow& row : DispatchList()) {
        if (!IsImplementedKeyword(row.name)) continue;
        auto it = entries.find(row.algorithm);
        ASSERT_NE(it, entries.end()) << "no library entry runs " << row.name;
        std::int32_t changedAt = -1, changedCut = -1;
        for (std::int32_t cut : {60, 200, 330}) {
            for (std::uint32_t seed : {7u, 1234u, 99u}) {
                const float jump = seed == 7u ? 1.0f : (seed == 99u ? 0.0f : 6.0f);
                const Bars base = MakeBars(seed, kRows, 0);
                const Bars other = MakeBars(seed, cut + 1, seed * 31u + 5u, jump);
                IndicatorRun a = MakeRun(std::string(row.name), it->second, base);
                IndicatorRun b = MakeRun(std::string(row.name), it->second, other);
                row.algorithm(a);
                row.algorithm(b);
                const std::int32_t r = FirstChangedRow(a, b, cut);
                if (r >= 0 && changedAt < 0) {
                    changedAt = r;
                    changedCut = cut;
                }
            }
        }
        const bool looksAhead = changedAt >= 0;
        if (looksAhead && row.horizon == Horizon::kPastOnly)
            wronglyPast.push_back(std::string(row.name) + " (row " + std::to_string(changedAt) +
                                  " changed when rows after " + std::to_string(changedCut) +
                                  " did)");
        if (!looksAhead && row.horizon == Horizon::kLooksAhead)
            wronglyAhead.push_back(std::string(row.name));
    }
    std::string past, ahead;
    for (const auto& s : wronglyPast)
        past += "\n  " + s;
    for (const auto& s : wronglyAhead)
        ahead += " " + s;
    EXPECT_TRUE(wronglyPast.empty()) << "marked past-only but look ahead:" << past;
    EXPECT_TRUE(wronglyAhead.empty()) << "marked as looking ahead but read only the past:" << ahead;
}

TEST(LookAhead, NamesOfOneAlgorithmShareTheirMark) {
    std::map<IndicatorAlgorithm, Horizon> seen;
    for (const DispatchRow& row : DispatchList()) {
        if (!IsImplementedKeyword(row.name)) continue;
        auto [it, fresh] = seen.emplace(row.algorithm, row.horizon);
        EXPECT_TRUE(fresh || it->second == row.horizon) << row.name;
    }
    EXPECT_TRUE(KeywordLooksAhead("zigzag"));
    EXPECT_FALSE(KeywordLooksAhead("sma"));
    EXPECT_FALSE(KeywordLooksAhead("no-such-keyword"));
}

// The operations likewise: each on a random column (and a second one for
// the two-column operations), with its default value.
TEST(LookAhead, OperationMarksMatchWhatEachOperationReads) {
    std::vector<std::string> wrong;
    SilentMessages silent;
    for (const OperationRow& row : OperationCatalogue()) {
        if (!row.hasOutput) {
            // A summary of the whole column, not a column of rows.
            EXPECT_EQ(row.horizon, Horizon::kLooksAhead) << row.keyword;
            continue;
        }
        bool looksAhead = false;
        for (std::int32_t cut : {60, 200, 330}) {
            for (std::uint32_t seed : {7u, 1234u, 99u}) {
                const float jump = seed == 7u ? 1.0f : (seed == 99u ? 0.0f : 6.0f);
                const Bars base = MakeBars(seed, kRows, 0);
                const Bars other = MakeBars(seed, cut + 1, seed * 31u + 5u, jump);
                OperationRun a, b;
                for (auto [run, bars] : {std::pair{&a, &base}, std::pair{&b, &other}}) {
                    run->keyword = std::string(row.keyword);
                    run->rowCount = kRows;
                    run->In1 = bars->close;
                    run->In2 = bars->open;
                    run->P1 = row.value;
                    run->Out1.assign(kRows, 0.0f);
                    DispatchOperation(*run, silent);
                }
                for (std::int32_t r = 0; r <= cut && !looksAhead; ++r)
                    looksAhead = !SameBits(a.Out1[static_cast<std::size_t>(r)],
                                           b.Out1[static_cast<std::size_t>(r)]);
            }
        }
        if (looksAhead != (row.horizon == Horizon::kLooksAhead))
            wrong.push_back(std::string(row.keyword) +
                            (looksAhead ? " looks ahead" : " reads only the past"));
    }
    std::string list;
    for (const auto& w : wrong)
        list += "\n  " + w;
    EXPECT_TRUE(wrong.empty()) << "operations marked wrongly:" << list;
}

} // namespace
