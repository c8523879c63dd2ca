#include "app/formats/FormatCommands.h"

#include "app/shell/AppCommands.h"
#include "app/shell/CMainFrame.h"
#include "app/shell/DirectoryPathsDialog.h"
#include "app/shell/OpenHooks.h"
#include "app/shell/QtMessages.h"
#include "app/workbook/GridModel.h"
#include "formats/FileTypes.h"
#include "formats/ReadDataFile.h"
#include "formats/TextWriter.h"

#include <QApplication>
#include <QFileDialog>
#include <QProgressDialog>

namespace tavo::app {
namespace {

// A filter that shows its description but lists every file: the
// descriptions name the usual extensions, the files may have any.
QString AllFilesFilter(std::string_view description) {
    return CellToQString(description) + " (*)";
}

// The Save As dialog, offering the given types' filters (the first one
// chosen); the chosen path and, in type, the type of the filter it was
// chosen under. None on Cancel.
std::optional<std::string> AskSavePath(CMainFrame& frame, const Workbook& wb,
                                       std::span<const std::int16_t> types, std::int16_t& type) {
    const Settings& settings = frame.AppSettings();
    const SavePlan first = PlanSaveAs(types.front());
    QString start;
    if (first.directory >= 0)
        start = CellToQString(settings.directories[static_cast<std::size_t>(first.directory)]);
    QStringList filters;
    for (std::int16_t t : types)
        filters << AllFilesFilter(PlanSaveAs(t).filter);
    QFileDialog dlg(&frame, "Save As", start);
    dlg.setNameFilters(filters);
    dlg.selectNameFilter(filters.front());
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    dlg.setFileMode(QFileDialog::AnyFile);
    dlg.setOption(QFileDialog::HideNameFilterDetails);
    const std::string suggested = SuggestedSaveName(wb);
    if (!suggested.empty()) dlg.selectFile(CellToQString(suggested));
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return std::nullopt;
    const qsizetype chosen = filters.indexOf(dlg.selectedNameFilter());
    type = types[static_cast<std::size_t>(std::max<qsizetype>(chosen, 0))];
    return QStringToCell(dlg.selectedFiles().front());
}

// Writes the workbook as the type to the chosen path; the table counts as
// saved when the file was written.
bool WriteChosen(CMainFrame& frame, Workbook& wb, std::int16_t type, const std::string& path) {
    const SplitPath split = SplitChosenPath(path);
    if (!split.directory.empty()) AppOpenState().currentDirectory = split.directory;
    WriteOptions options;
    options.outputType = type;
    options.currentFileType = frame.AppSettings().lastFileType;
    if (!WriteTextFile(wb, options, path, AppMessages())) return false;
    wb.MarkSaved();
    return true;
}

bool RunSave(CMainFrame& frame, CGridEntry& view, std::optional<std::int16_t> saveAs) {
    Workbook& wb = view.GetWorkbook();
    wb.CommitPendingEdit();
    std::int16_t type = kFileAscii;
    if (saveAs) {
        type = *saveAs;
    } else {
        const std::optional<SavePlan> plan =
            PlanSave(wb, frame.AppSettings().lastFileType, AppMessages());
        if (!plan) return false;
        type = plan->outputType;
    }
    const std::int16_t types[] = {type};
    std::optional<std::string> path = AskSavePath(frame, wb, types, type);
    return path && WriteChosen(frame, wb, type, *path);
}

} // namespace

bool SaveBeforeClose(CMainFrame& frame, CGridEntry& view) {
    Workbook& wb = view.GetWorkbook();
    if (IsWritableType(wb.fileType)) return RunSave(frame, view, std::nullopt);
    // No Save of its own (a new workbook, market data): a Save As, in the
    // text format chosen in the dialog; Synaptrix first, as it keeps the
    // labels and what the header says of the table.
    wb.CommitPendingEdit();
    const std::int16_t types[] = {kFileSynaptrix, kFileAscii, kFileBrainMaker};
    std::int16_t type = kFileSynaptrix;
    std::optional<std::string> path = AskSavePath(frame, wb, types, type);
    return path && WriteChosen(frame, wb, type, *path);
}

OpenState& AppOpenState() {
    static OpenState state;
    return state;
}

int QtOpenUi::WorkbookWindowCount() { return frame_.Windows().Count(); }

OpenUi::DialogResult QtOpenUi::ShowDirectoryPaths(Settings& settings, std::int16_t& chosenType,
                                                  bool& stepMessages) {
    DirectoryPathsDialog dlg(settings, &frame_);
    if (dlg.exec() != QDialog::Accepted) return DialogResult::Cancel;
    chosenType = dlg.Logic().ChosenType();
    stepMessages = dlg.Logic().StepMessages();
    return DialogResult::Ok;
}

bool QtOpenUi::BrowseDataDirectory(std::int16_t type, LoadRequest& request) {
    auto& browser = DataDirectoryBrowser();
    return browser && browser(frame_, type, request);
}

std::optional<std::string> QtOpenUi::ChooseFile(const std::filesystem::path& directory,
                                                std::string_view filter, std::string_view) {
    QFileDialog dlg(&frame_, "Open", CellToQString(directory.string()), AllFilesFilter(filter));
    dlg.setAcceptMode(QFileDialog::AcceptOpen);
    dlg.setFileMode(QFileDialog::ExistingFile);
    dlg.setOption(QFileDialog::HideNameFilterDetails);
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return std::nullopt;
    return QStringToCell(dlg.selectedFiles().front());
}

OpenUi::WindowResult QtOpenUi::OpenWindow(std::unique_ptr<Workbook> workbook,
                                          const LoadRequest& request) {
    // Long files are read with a progress bar and a way out.
    QProgressDialog progress("Loading " + CellToQString(request.title), "Cancel", 0, 1000, &frame_);
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(400);
    progress.setAutoReset(false);
    bool cancelled = false;
    LoadRequest withProgress = request;
    withProgress.progress = [&](std::uint64_t done, std::uint64_t total) {
        if (total > 0) progress.setValue(static_cast<int>(done * 1000 / total));
        QApplication::processEvents();
        cancelled = progress.wasCanceled();
        return !cancelled;
    };
    CSplitterFrame* window = frame_.OpenWorkbookWindow(
        std::move(workbook),
        [&](Workbook& wb) { return ReadDataFile(wb, withProgress, AppMessages()); });
    progress.reset();
    if (!window) return WindowResult::NotCreated;
    if (window->GridEntry()->GetWorkbook().loadResult) return WindowResult::Loaded;
    // The failed load's window is not kept: the window count falls back.
    delete window;
    frame_.UpdateCommandStates();
    return cancelled ? WindowResult::Cancelled : WindowResult::LoadFailed;
}

void RegisterFormatCommands() {
    // Fields set by name: the handler record may grow.
    auto add = [](int id, std::function<void(CommandContext&)> run, bool needsView) {
        CommandHandler h;
        h.run = std::move(run);
        if (needsView) h.enabled = [](const CommandContext& c) { return c.view != nullptr; };
        RegisterCommand(id, std::move(h));
    };
    add(
        ID_FILE_OPEN,
        [](CommandContext& c) {
            QtOpenUi ui(c.frame);
            RunOpenCommand(ui, c.frame.AppSettings(), AppOpenState(), c.frame.StartDir(),
                           AppMessages());
        },
        false);
    auto save = [](std::optional<std::int16_t> saveAs) {
        return [saveAs](CommandContext& c) {
            if (c.view) RunSave(c.frame, *c.view, saveAs);
        };
    };
    add(ID_FILE_SAVE, save(std::nullopt), true);
    add(ID_FILE_SAVE_ASCII, save(kFileAscii), true);
    add(ID_FILE_SAVE_BRAINMAKER, save(kFileBrainMaker), true);
    add(ID_FILE_SAVE_SYNAPTRIX, save(kFileSynaptrix), true);
}

} // namespace tavo::app
