/*
 * Opens paths that are already known, without the directory-paths dialog. OpenNamedPaths
 * classifies each path, reports the refused ones and passes the rest to OpenNamedPath, which
 * builds the workbook and request for a data directory or a file and gives both to the window. All
 * paths of a call share the same Settings and OpenState, so what one path sets is what the next
 * one starts from.
 */
#include "formats/OpenNamed.h"

#include "formats/CsvReader.h"
#include "formats/FileTypes.h"
#include "formats/TextReaders.h"

namespace tavo {

NamedOpen OpenNamedPath(OpenUi& ui, Settings& settings, OpenState& state,
                        const std::filesystem::path& path, std::int16_t type, bool directory,
                        Messages& messages) {
    const FileTypeInfo* info = FindFileType(type);
    // Three things are refused alike: an unknown type, a type without a reader, and a directory
    // given for a file type or the reverse.
    if (!info || !info->reader || info->browsed != directory) {
        messages.Inform(kCannotOpenFile);
        return NamedOpen::Failed;
    }
    std::unique_ptr<Workbook> workbook;
    LoadRequest request;
    if (directory) {
        state.currentDirectory = path;
        settings.header = 0;
        request.type = type;
        request.directory = path;
        request.loadAll = settings.loadAll != 0;
        request.rowsToLoad = settings.rowsToLoad;
        if (!ui.BrowseDataDirectory(type, request)) return NamedOpen::Cancelled;
        workbook = std::make_unique<Workbook>();
        workbook->fileType = type;
        workbook->title = request.title;
        workbook->fileName = request.dataFileName;
        workbook->chartsShown = settings.displayCharts;
    } else {
        // A bare name such as "a.csv" has no parent, so the working directory stands in for it.
        const std::filesystem::path dir = path.has_parent_path() ? path.parent_path() : ".";
        const std::string name = path.filename().string();
        request = MakeFileRequest(type, dir, name, false);
        if (type == kFileCsv) {
            std::string sample;
            bool complete = false;
            ReadFileStart(path, kCsvSampleBytes, sample, &complete);
            const CsvOptions detected = DetectCsvOptions(sample, complete);
            // The detected options are kept beside the edited copy, so that the two can be
            // compared after the preview.
            CsvOptions options = detected;
            if (!ui.PreviewCsv(path, options)) return NamedOpen::Cancelled;
            request.csv = options;
            request.csvFixed = CsvChoiceOf(detected, options);
        }
        // State and settings change after the preview has been accepted, so cancelling it leaves
        // both untouched.
        state.currentDirectory = dir;
        settings.header = info->headerFlag;
        settings.displayCharts = info->chartsFlag;
        workbook = MakeTextWorkbook(type, name, settings.displayCharts);
    }
    switch (ui.OpenWindow(std::move(workbook), request)) {
    case OpenUi::WindowResult::Loaded:
        return NamedOpen::Opened;
    case OpenUi::WindowResult::NotCreated:
        messages.Inform(kNoWindow);
        return NamedOpen::Failed;
    case OpenUi::WindowResult::LoadFailed:
        messages.Inform(kUnableToLoad);
        settings.displayCharts = 0;
        return NamedOpen::Failed;
    case OpenUi::WindowResult::Cancelled:
        settings.displayCharts = 0;
        return NamedOpen::Cancelled;
    }
    return NamedOpen::Failed;
}

int OpenNamedPaths(OpenUi& ui, Settings& settings, OpenState& state,
                   const std::vector<std::filesystem::path>& paths, Messages& messages) {
    int opened = 0;
    bool asked = false;
    for (const std::filesystem::path& path : paths) {
        const DetectedPath d = DetectPath(path);
        if (d.kind == DetectedPath::Kind::Refused) {
            messages.Inform(d.message);
            continue;
        }
        // With five windows open nothing is asked; with six the question comes, once per call. A
        // refused path does not reach it, and any answer but OK ends the loop with the count so
        // far.
        if (!asked && ui.WorkbookWindowCount() > 5) {
            asked = true;
            if (messages.Ask(kTooManyFiles, Buttons::OkCancel) != Answer::Ok) break;
        }
        if (OpenNamedPath(ui, settings, state, path, d.type,
                          d.kind == DetectedPath::Kind::DataDirectory,
                          messages) == NamedOpen::Opened)
            ++opened;
    }
    return opened;
}

} // namespace tavo
