// Test vectors for the indicator algorithms, kept as data in vectors/*.txt.
//
// A file holds blocks:
//   # a comment, e.g. where the numbers come from
//   keyword sma
//   params 3            P1 ... P6 (missing ones are 0)
//   rows 12             N (optional: the length of in1 otherwise)
//   in1 1 2 3 e 5 ...   input values; e is EMPTY_VALUE
//   out1 e e 2 ...      expected output values; e is EMPTY_VALUE, * is not checked
//   error 0             expected error code (default 0); outputs are not checked unless 0
//   tolerance 0.0001    absolute, or relative to the expected value when it exceeds 1 (default
//   1e-4) end
// Each block runs through the dispatch list as a run would.

#include "engine/DispatchTable.h"
#include "engine/IndicatorLibrary.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <sstream>

using namespace tavo;

namespace {

// NOLINTNEXTLINE(bugprone-reserved-identifier): the name is clang-tidy's, of an implicit member
struct Vector {
    std::string where;
    std::string keyword;
    float params[6] = {0, 0, 0, 0, 0, 0};
    int rows = -1;
    std::vector<float> in[5];
    std::vector<float> out[3];
    std::vector<bool> check[3];
    bool hasOut[3] = {false, false, false};
    int error = 0;
    double tolerance = 1e-4;
};

std::filesystem::path VectorDir() {
    return std::filesystem::path(TAVO_SOURCE_DIR) / "tests/core/indicators/vectors";
}

std::vector<Vector> LoadVectors() {
    std::vector<Vector> all;
    if (!std::filesystem::exists(VectorDir())) return all;
    std::vector<std::filesystem::path> files;
    for (const auto& e : std::filesystem::directory_iterator(VectorDir()))
        if (e.path().extension() == ".txt") files.push_back(e.path());
    std::sort(files.begin(), files.end());
    for (const auto& file : files) {
        std::ifstream in(file);
        std::string line;
        int lineNo = 0;
        Vector v;
        bool open = false;
        while (std::getline(in, line)) {
            ++lineNo;
            if (!line.empty() && line.back() == '\r') line.pop_back();
            std::istringstream words(line);
            std::string key;
            if (!(words >> key) || key[0] == '#') continue;
            auto values = [&](std::vector<float>& out, std::vector<bool>* check) {
                std::string w;
                while (words >> w) {
                    if (w == "e") {
                        out.push_back(EMPTY_VALUE);
                    } else if (w == "*") {
                        out.push_back(0);
                    } else {
                        out.push_back(std::stof(w));
                    }
                    if (check) check->push_back(w != "*");
                }
            };
            if (key == "keyword") {
                v = Vector{};
                v.where = file.filename().string() + ":" + std::to_string(lineNo);
                words >> v.keyword;
                open = true;
            } else if (!open) {
                ADD_FAILURE() << file << ":" << lineNo << ": line outside a block";
            } else if (key == "params") {
                for (float& p : v.params)
                    if (!(words >> p)) break;
            } else if (key == "rows") {
                words >> v.rows;
            } else if (key.size() == 3 && key.rfind("in", 0) == 0 && key[2] >= '1' &&
                       key[2] <= '5') {
                values(v.in[key[2] - '1'], nullptr);
            } else if (key.size() == 4 && key.rfind("out", 0) == 0 && key[3] >= '1' &&
                       key[3] <= '3') {
                const int k = key[3] - '1';
                v.hasOut[k] = true;
                values(v.out[k], &v.check[k]);
            } else if (key == "error") {
                words >> v.error;
            } else if (key == "tolerance") {
                words >> v.tolerance;
            } else if (key == "end") {
                all.push_back(v);
                open = false;
            } else {
                ADD_FAILURE() << file << ":" << lineNo << ": unknown line " << key;
            }
        }
        if (open) ADD_FAILURE() << file << ": block without end";
    }
    return all;
}

class IndicatorVectors : public ::testing::TestWithParam<Vector> {};

TEST_P(IndicatorVectors, Computes) {
    const Vector& v = GetParam();
    IndicatorRun run;
    run.keyword = v.keyword;
    run.rowCount = v.rows >= 0 ? v.rows : static_cast<int>(v.in[0].size());
    const std::size_t n = static_cast<std::size_t>(run.rowCount);
    ColumnSeries* ins[5] = {&run.In1, &run.In2, &run.In3, &run.In4, &run.In5};
    for (int k = 0; k < 5; ++k) {
        *ins[k] = v.in[k];
        if (!v.in[k].empty()) {
            ASSERT_EQ(v.in[k].size(), n) << v.where << " in" << k + 1;
        }
    }
    run.P1 = v.params[0];
    run.P2 = v.params[1];
    run.P3 = v.params[2];
    run.P4 = v.params[3];
    run.P5 = v.params[4];
    run.P6 = v.params[5];
    // Outputs start as a value no algorithm writes, so a row left unwritten shows.
    const float unwritten = -123456.0f;
    run.Out1.assign(n, unwritten);
    run.Out2.assign(n, unwritten);
    run.Out3.assign(n, unwritten);
    DispatchAlgorithms(run);
    ASSERT_EQ(run.error, v.error) << v.where << " " << v.keyword;
    if (v.error != 0) return;
    const ColumnSeries* outs[3] = {&run.Out1, &run.Out2, &run.Out3};
    for (int k = 0; k < 3; ++k) {
        if (!v.hasOut[k]) continue;
        ASSERT_EQ(v.out[k].size(), n) << v.where << " out" << k + 1 << " length";
        for (std::size_t i = 0; i < n; ++i) {
            if (!v.check[k][i]) continue;
            const float want = v.out[k][i];
            const float got = (*outs[k])[i];
            if (want == EMPTY_VALUE || got == EMPTY_VALUE) {
                EXPECT_EQ(got, want) << v.where << " out" << k + 1 << " row " << i;
                continue;
            }
            const double tol = v.tolerance * std::max(1.0, std::fabs(static_cast<double>(want)));
            EXPECT_NEAR(got, want, tol) << v.where << " out" << k + 1 << " row " << i;
        }
    }
}

std::string VectorName(const ::testing::TestParamInfo<Vector>& info) {
    std::string name;
    for (char c : info.param.where)
        name.push_back(std::isalnum(static_cast<unsigned char>(c)) ? c : '_');
    return name;
}

INSTANTIATE_TEST_SUITE_P(Files, IndicatorVectors, ::testing::ValuesIn(LoadVectors()), VectorName);
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(IndicatorVectors);

// The keywords of the shipped libraries: the first word of each entry line,
// up to a '-' or a blank, before an end-marker line.
std::set<std::string> LibraryKeywords() {
    std::set<std::string> keys;
    for (const LibraryFile& file : kLibraryFiles) {
        std::ifstream in(std::filesystem::path(TAVO_SOURCE_DIR) / "data" / file.fileName);
        std::string line;
        while (std::getline(in, line)) {
            if (line.empty() || line[0] == '/') continue;
            if (line[0] == '*') break;
            std::size_t a = line.find_first_not_of(' ');
            if (a == std::string::npos) continue;
            std::size_t b = line.find_first_of("- \r", a + 1);
            keys.insert(line.substr(a, b == std::string::npos ? std::string::npos : b - a));
        }
    }
    return keys;
}

// Every algorithm that computes something has a test vector and a library
// entry under one of its names.
TEST(IndicatorCoverage, EveryAlgorithmHasVectorAndLibraryEntry) {
    std::set<std::string> vectorKeys;
    for (const Vector& v : LoadVectors())
        vectorKeys.insert(v.keyword);
    const std::set<std::string> libKeys = LibraryKeywords();
    std::map<IndicatorAlgorithm, std::vector<std::string>> groups;
    for (const DispatchRow& row : DispatchList())
        if (IsImplementedKeyword(row.name)) groups[row.algorithm].emplace_back(row.name);
    for (const auto& [algorithm, names] : groups) {
        bool vec = false, lib = false;
        for (const std::string& n : names) {
            vec = vec || vectorKeys.count(n);
            lib = lib || libKeys.count(n);
        }
        EXPECT_TRUE(vec) << "no test vector for " << names.front();
        EXPECT_TRUE(lib) << "no library entry for " << names.front();
    }
}

} // namespace
