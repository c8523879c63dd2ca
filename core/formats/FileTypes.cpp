#include "formats/FileTypes.h"

#include "formats/CsvReader.h"
#include "formats/MarketReaders.h"
#include "formats/TextReaders.h"
#include "support/Settings.h"

#include <fstream>

namespace tavo {
namespace {

constexpr std::string_view kCsvFilter = "CSV (comma, semicolon or tab separated)";

constexpr FileTypeInfo kFileTypes[] = {
    {kFileNew, "", nullptr, -1, false, "", "", 0, 0, "", "ascii", "", 0},
    {1, "", nullptr, -1, false, "", "", 0, 0, "", "ascii", "", 0},
    {kFileCsi, "csi", ReadCsi, kDirCsi, true, "", "", 0, -1, "", "csi", "", 0},
    {kFileMetaStock, "metastock", ReadMetaStock, kDirMetaStock, true, "", "", 0, -1, "",
     "metastock", "", 0},
    {kFileComputrac, "computrac", ReadMetaStock, kDirComputrac, true, "", "", 0, -1, "",
     "computrac", "", 0},
    {kFileAscii, "ascii", ReadAscii, kDirAscii, false, "ascii (*.*)", "(ascii)", 0, 0,
     "ascii (*.*)", "ascii", ".txt", 0},
    // The label line.
    {kFileBrainMaker, "brainmaker", ReadBrainMaker, kDirBrainMaker, false, "BrainMaker (*.dat)",
     "(BrainMaker)", 0, 0, "BrainMaker (*.*)", "ascii", ".dat", 1},
    {kFileSynaptrix, "synaptrix", ReadSynaptrix, kDirSynaptrix, false, "Synaptrix (*.txt)",
     "(SYNX)", 1, 0, "Synaptrix (*.*)", "ascii", ".syn", -1},
    {kFileFutureSource, "futuresource", ReadFutureSource, kDirFutureSource, false,
     "FutureSource (*.dch, *.wch, *.mch, *.pch, *.tch, *.vch, *.dvi)", "(FutureSource)", 0, 1, "",
     "futuresource", "", 0},
    // Its folder is the user's own (tavo.set keeps seven directories); the
    // header row of labels.
    {kFileCsv, "csv", ReadCsv, -1, false, kCsvFilter, "(CSV)", 0, 0, kCsvFilter, "ascii", ".csv",
     1},
};

} // namespace

const FileTypeInfo* FindFileType(std::int16_t code) {
    for (const FileTypeInfo& t : kFileTypes)
        if (t.code == code) return &t;
    return nullptr;
}

const FileTypeInfo& ReaderTypeOf(std::int16_t code) {
    const FileTypeInfo* t = FindFileType(code);
    return t ? *t : *FindFileType(kFileAscii);
}

const FileTypeInfo* FindFileTypeByName(std::string_view name) {
    if (name.empty()) return nullptr;
    for (const FileTypeInfo& t : kFileTypes)
        if (t.batchName == name) return &t;
    return nullptr;
}

bool IsWritableType(std::int16_t code) {
    const FileTypeInfo* t = FindFileType(code);
    return t && !t->saveFilter.empty();
}

long WrittenDataRows(const std::filesystem::path& file, const FileTypeInfo& type) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return -1;
    long lines = 0, skip = type.preambleLines;
    bool data = type.preambleLines >= 0, first = true;
    for (std::string line; std::getline(in, line); first = false) {
        if (!data) {
            data = line.rfind("DATA", 0) == 0;
            continue;
        }
        if (first && line.rfind('#', 0) == 0) continue;
        if (skip > 0) {
            --skip;
            continue;
        }
        ++lines;
    }
    return lines;
}

SplitPath SplitChosenPath(std::string_view path) {
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string_view::npos) return {std::string(), std::string(path)};
    return {std::string(slash == 0 ? path.substr(0, 1) : path.substr(0, slash)),
            std::string(path.substr(slash + 1))};
}

} // namespace tavo
