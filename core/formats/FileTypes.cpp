#include "formats/FileTypes.h"

#include "formats/CsvReader.h"
#include "formats/CsvWriter.h"
#include "formats/MarketReaders.h"
#include "formats/TextReaders.h"
#include "support/CommandIds.h"
#include "support/Settings.h"

#include <fstream>

namespace tavo {
namespace {

constexpr std::string_view kCsvFilter = "CSV (comma, semicolon or tab separated)";

// The CSV writer needs no messages, and its note on the columns is a file
// of its own beside the table.
bool ProduceCsv(const Workbook& workbook, const WriteOptions& options, Messages&,
                const BlockSink& sink) {
    return ProduceCsvFile(workbook, options.rows, sink);
}
bool SaveCsv(const Workbook& workbook, const WriteOptions& options,
             const std::filesystem::path& path, Messages& messages) {
    return WriteCsvFile(workbook, path, messages, options.rows, options.lookAheadNote);
}

// One row per FileType code, in code order. A new type is a row here, its
// reader and writer, and its tests; tests/core/formats/FileTypesTest.cpp
// names what a row lacks, and tests/batch/TypeWordsTest.cpp the help and
// completion texts that do not name its TYPE word yet.
constexpr FileTypeInfo kFileTypes[] = {
    {.code = kFileNew},
    {.code = 1},
    {.code = kFileCsi,
     .batchName = "csi",
     .reader = ReadCsi,
     .directory = kDirCsi,
     .browsed = true,
     .masterFile = "QMASTER",
     .titleTag = "(CSI)",
     .directoryTag = "(CSI directory)",
     .chartsFlag = -1,
     .priceGuard = true,
     .commentName = "csi"},
    // MetaStock and Computrac directories look alike: a directory with a
    // MASTER file opens as the first of them.
    {.code = kFileMetaStock,
     .batchName = "metastock",
     .reader = ReadMetaStock,
     .directory = kDirMetaStock,
     .browsed = true,
     .masterFile = "MASTER",
     .titleTag = "(MetaStock)",
     .directoryTag = "(MetaStock directory)",
     .chartsFlag = -1,
     .priceGuard = true,
     .commentName = "metastock"},
    {.code = kFileComputrac,
     .batchName = "computrac",
     .reader = ReadMetaStock,
     .directory = kDirComputrac,
     .browsed = true,
     .masterFile = "MASTER",
     .titleTag = "(Computrac)",
     .directoryTag = "(Computrac directory)",
     .chartsFlag = -1,
     .priceGuard = true,
     .commentName = "computrac"},
    {.code = kFileAscii,
     .batchName = "ascii",
     .reader = ReadAscii,
     .directory = kDirAscii,
     .openFilter = "ascii (*.*)",
     .titleTag = "(ascii)",
     .writer = ProduceTextFile,
     .save = WriteTextFile,
     .saveFilter = "ascii (*.*)",
     .extension = ".txt",
     .saveCommand = ID_FILE_SAVE_ASCII},
    // The label line comes before the data rows.
    {.code = kFileBrainMaker,
     .batchName = "brainmaker",
     .reader = ReadBrainMaker,
     .directory = kDirBrainMaker,
     .openFilter = "BrainMaker (*.dat)",
     .extensions = ".dat",
     .titleTag = "(BrainMaker)",
     .writer = ProduceTextFile,
     .save = WriteTextFile,
     .saveFilter = "BrainMaker (*.*)",
     .extension = ".dat",
     .saveCommand = ID_FILE_SAVE_BRAINMAKER,
     .preambleLines = 1},
    // Offered first on close: its header keeps the labels and what the
    // header says of the table.
    {.code = kFileSynaptrix,
     .batchName = "synaptrix",
     .reader = ReadSynaptrix,
     .directory = kDirSynaptrix,
     .openFilter = "Synaptrix (*.txt)",
     .recognize = IsSynaptrixHead,
     .titleTag = "(SYNX)",
     .headerFlag = 1,
     .ownHeader = true,
     .writer = ProduceTextFile,
     .save = WriteTextFile,
     .saveFilter = "Synaptrix (*.*)",
     .extension = ".syn",
     .saveCommand = ID_FILE_SAVE_SYNAPTRIX,
     .firstOnClose = true,
     .combinesDateTime = true,
     .preambleLines = -1},
    {.code = kFileFutureSource,
     .batchName = "futuresource",
     .reader = ReadFutureSource,
     .directory = kDirFutureSource,
     .openFilter = "FutureSource (*.dch, *.wch, *.mch, *.pch, *.tch, *.vch, *.dvi)",
     .extensions = ".dch .wch .mch .pch .tch .vch .dvi",
     .recognize = IsFutureSourceHead,
     .binary = true,
     .titleTag = "(FutureSource)",
     .chartsFlag = 1,
     .priceGuard = true,
     .commentName = "futuresource"},
    // Its folder is the user's own (tavo.set keeps seven directories); the
    // header row of labels comes before the data rows.
    {.code = kFileCsv,
     .batchName = "csv",
     .reader = ReadCsv,
     .openFilter = kCsvFilter,
     .extensions = ".csv .tsv",
     .titleTag = "(CSV)",
     .writer = ProduceCsv,
     .save = SaveCsv,
     .saveFilter = kCsvFilter,
     .extension = ".csv",
     .addsExtension = true,
     .saveCommand = ID_FILE_SAVE_CSV,
     .noteBeside = true,
     .preambleLines = 1},
};

} // namespace

std::span<const FileTypeInfo> FileTypes() {
    return kFileTypes;
}

std::vector<const FileTypeInfo*> WritableTypes() {
    std::vector<const FileTypeInfo*> out;
    for (const FileTypeInfo& t : kFileTypes)
        if (t.writer) out.push_back(&t);
    return out;
}

const FileTypeInfo* FindFileType(std::int16_t code) {
    for (const FileTypeInfo& t : kFileTypes)
        if (t.code == code) return &t;
    return nullptr;
}

const FileTypeInfo& ReaderTypeOf(std::int16_t code) {
    const FileTypeInfo* t = FindFileType(code);
    return t ? *t : *FindFileType(kFileAscii);
}

const FileTypeInfo& WriterTypeOf(std::int16_t code) {
    const FileTypeInfo* t = FindFileType(code);
    return t && t->writer ? *t : *FindFileType(kFileAscii);
}

const FileTypeInfo* FindFileTypeByName(std::string_view name) {
    if (name.empty()) return nullptr;
    for (const FileTypeInfo& t : kFileTypes)
        if (t.batchName == name) return &t;
    return nullptr;
}

bool IsWritableType(std::int16_t code) {
    const FileTypeInfo* t = FindFileType(code);
    return t && t->writer;
}

long WrittenDataRows(const std::filesystem::path& file, const FileTypeInfo& type) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return -1;
    long lines = 0, skip = type.preambleLines;
    bool data = type.preambleLines >= 0, first = true;
    for (std::string line; std::getline(in, line); first = false) {
        if (!data) {
            data = line.starts_with("DATA");
            continue;
        }
        if (first && line.starts_with('#')) continue;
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
