#include "formats/FileTypes.h"

#include "formats/CsvReader.h"
#include "formats/MarketReaders.h"
#include "formats/TextReaders.h"
#include "shell/Settings.h"

namespace tavo {
namespace {

constexpr std::string_view kCsvFilter = "CSV (comma, semicolon or tab separated)";

constexpr FileTypeInfo kFileTypes[] = {
    {kFileNew, "", nullptr, -1, false, "", "", 0, 0, "", "ascii"},
    {1, "", nullptr, -1, false, "", "", 0, 0, "", "ascii"},
    {kFileCsi, "csi", ReadCsi, kDirCsi, true, "", "", 0, -1, "", "csi"},
    {kFileMetaStock, "metastock", ReadMetaStock, kDirMetaStock, true, "", "", 0, -1, "",
     "metastock"},
    {kFileComputrac, "computrac", ReadMetaStock, kDirComputrac, true, "", "", 0, -1, "",
     "computrac"},
    {kFileAscii, "ascii", ReadAscii, kDirAscii, false, "ascii (*.*)", "(ascii)", 0, 0,
     "ascii (*.*)", "ascii"},
    {kFileBrainMaker, "brainmaker", ReadBrainMaker, kDirBrainMaker, false, "BrainMaker (*.dat)",
     "(BrainMaker)", 0, 0, "BrainMaker (*.*)", "ascii"},
    {kFileSynaptrix, "synaptrix", ReadSynaptrix, kDirSynaptrix, false, "Synaptrix (*.txt)",
     "(SYNX)", 1, 0, "Synaptrix (*.*)", "ascii"},
    {kFileFutureSource, "futuresource", ReadFutureSource, kDirFutureSource, false,
     "FutureSource (*.dch, *.wch, *.mch, *.pch, *.tch, *.vch, *.dvi)", "(FutureSource)", 0, 1,
     "", "futuresource"},
    // Its folder is the user's own (tavo.set keeps seven directories).
    {kFileCsv, "csv", ReadCsv, -1, false, kCsvFilter, "(CSV)", 0, 0, kCsvFilter, "ascii"},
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

SplitPath SplitChosenPath(std::string_view path) {
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string_view::npos) return {std::string(), std::string(path)};
    return {std::string(slash == 0 ? path.substr(0, 1) : path.substr(0, slash)),
            std::string(path.substr(slash + 1))};
}

} // namespace tavo
