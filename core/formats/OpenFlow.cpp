/*
 * Runs File Open from the dialog to the loaded window, and builds the workbook and load request
 * that the window is given. RunOpenCommand takes a type from the directory-paths dialog, settles
 * on a directory, then goes through the data browser or a file choice, depending on whether the
 * type is browsed. Settings and OpenState change along the way, so a run cancelled late still
 * leaves the chosen type and directory behind. The Make functions keep no state and look the type
 * up in the file type table for its tag and flags.
 */
#include "formats/OpenFlow.h"

#include "formats/FileTypes.h"

#include <system_error>

namespace tavo {
namespace {

// A type whose files never show charts overrides the flag.
std::int16_t ChartsFor(std::int16_t type, std::int16_t displayCharts) {
    const FileTypeInfo* info = FindFileType(type);
    return info && info->chartsFlag == 0 ? std::int16_t{0} : displayCharts;
}

// The error_code overload turns a failing check into false instead of an exception; an empty path
// is false without asking.
bool IsDirectory(const std::filesystem::path& p) {
    std::error_code ec;
    return !p.empty() && std::filesystem::is_directory(p, ec);
}

} // namespace

std::unique_ptr<Workbook> MakeTextWorkbook(std::int16_t type, const std::string& fileName,
                                           std::int16_t displayCharts) {
    auto wb = std::make_unique<Workbook>();
    const FileTypeInfo* info = FindFileType(type);
    wb->fileType = type;
    wb->fileName = fileName;
    // A type that is not in the table still gets a workbook, titled with the bare file name.
    wb->title = fileName + std::string(info ? info->titleTag : std::string_view());
    wb->chartsShown = ChartsFor(type, displayCharts);
    return wb;
}

std::unique_ptr<Workbook> MakeSecurityWorkbook(std::int16_t type, const LoadRequest& request,
                                               std::int16_t displayCharts) {
    auto wb = std::make_unique<Workbook>();
    wb->fileType = type;
    wb->title = request.title;
    wb->fileName = request.fileName.empty() ? request.dataFileName : request.fileName;
    wb->chartsShown = ChartsFor(type, displayCharts);
    return wb;
}

LoadRequest MakeFileRequest(std::int16_t type, const std::filesystem::path& directory,
                            const std::string& fileName, bool stepMessages) {
    LoadRequest request;
    request.type = type;
    request.directory = directory;
    request.fileName = fileName;
    const FileTypeInfo* info = FindFileType(type);
    request.title = fileName + std::string(info ? info->titleTag : std::string_view());
    // Everything is loaded unless the caller says otherwise; RunOpenCommand replaces this with the
    // load options of the settings.
    request.loadAll = true;
    request.stepMessages = stepMessages;
    return request;
}

bool RunOpenCommand(OpenUi& ui, Settings& settings, OpenState& state,
                    const std::filesystem::path& startDir, Messages& messages) {
    // The dialog is still up from an earlier call, so this one ends without a message.
    if (state.guard) return false;
    if (ui.WorkbookWindowCount() > 5 &&
        messages.Ask(kTooManyFiles, Buttons::OkCancel) != Answer::Ok)
        return false;

    std::int16_t type = settings.lastFileType;
    bool stepMessages = false;
    state.guard = true;
    OpenUi::DialogResult shown = ui.ShowDirectoryPaths(settings, type, stepMessages);
    // One more try is made before the dialog counts as missing; the guard stays set through both.
    if (shown == OpenUi::DialogResult::NotShown)
        shown = ui.ShowDirectoryPaths(settings, type, stepMessages);
    state.guard = false;
    if (shown == OpenUi::DialogResult::NotShown) {
        messages.Inform(kDialogMissing);
        return false;
    }
    if (shown == OpenUi::DialogResult::Cancel) return false;

    const FileTypeInfo* info = FindFileType(type);
    // The directory number is an index below, so a type with a negative one stops here, before
    // lastFileType changes.
    if (!info || info->directory < 0) return false;
    settings.lastFileType = type;
    // Held by reference, so that the fallback below writes into the settings themselves.
    std::string& stored = settings.directories[static_cast<std::size_t>(info->directory)];
    state.currentDirectory = stored;

    // A missing directory falls back to the start directory, which is
    // also stored for the type (and so saved at exit).
    bool fallback = false;
    if (!IsDirectory(state.currentDirectory)) {
        state.currentDirectory = startDir;
        stored = startDir.string();
        fallback = true;
    }

    std::unique_ptr<Workbook> workbook;
    LoadRequest request;
    if (info->browsed) {
        settings.header = 0;
        request.type = type;
        request.directory = state.currentDirectory;
        request.loadAll = settings.loadAll != 0;
        request.rowsToLoad = settings.rowsToLoad;
        request.stepMessages = stepMessages;
        // Cancelling here keeps the new lastFileType, the header flag of 0 and a fallback
        // directory already stored.
        if (!ui.BrowseDataDirectory(type, request)) return false;
        // displayCharts is read after the browser has run, because the browser may set it.
        workbook = MakeSecurityWorkbook(type, request, settings.displayCharts);
    } else {
        const std::string_view filter = fallback ? kFallbackFilter : info->openFilter;
        std::optional<std::string> chosen =
            ui.ChooseFile(state.currentDirectory, filter, kAllFilesPattern);
        if (!chosen || chosen->empty()) return false;
        SplitPath split = SplitChosenPath(*chosen);
        // Picking a file elsewhere moves the current directory but leaves the one stored for the
        // type alone.
        if (!split.directory.empty()) state.currentDirectory = split.directory;
        settings.header = info->headerFlag;
        settings.displayCharts = info->chartsFlag;
        workbook = MakeTextWorkbook(type, split.fileName, settings.displayCharts);
        request = MakeFileRequest(type, state.currentDirectory, split.fileName, stepMessages);
        request.loadAll = settings.loadAll != 0;
        request.rowsToLoad = settings.rowsToLoad;
    }

    switch (ui.OpenWindow(std::move(workbook), request)) {
    case OpenUi::WindowResult::Loaded:
        return true;
    case OpenUi::WindowResult::NotCreated:
        messages.Inform(kNoWindow);
        return false;
    case OpenUi::WindowResult::LoadFailed:
        messages.Inform(kUnableToLoad);
        // A failed or cancelled load takes the charts flag back to 0; NotCreated leaves it as set
        // above.
        settings.displayCharts = 0;
        return false;
    case OpenUi::WindowResult::Cancelled:
        settings.displayCharts = 0;
        return false;
    }
    return false;
}

} // namespace tavo
