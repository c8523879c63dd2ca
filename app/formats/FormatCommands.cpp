#include "app/formats/FormatCommands.h"

#include "app/formats/CsvPreviewDialog.h"
#include "app/formats/LoadProgress.h"
#include "app/shell/AppCommands.h"
#include "app/shell/CMainFrame.h"
#include "app/shell/DirectoryPathsDialog.h"
#include "app/shell/OpenHooks.h"
#include "app/shell/QtMessages.h"
#include "app/shell/RecentMenu.h"
#include "app/workbook/GridModel.h"
#include "formats/FileTypes.h"
#include "formats/OpenNamed.h"
#include "formats/ReadDataFile.h"
#include "formats/SaveFile.h"
#include "formats/TextReaders.h"

#include <QApplication>
#include <QFileDialog>
#include <QMdiSubWindow>
#include <QPointer>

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
    else
        start = CellToQString(AppOpenState().currentDirectory.string());
    QStringList filters;
    for (std::int16_t t : types)
        filters << AllFilesFilter(PlanSaveAs(t).filter);
    QFileDialog dlg(&frame, "Save As", start);
    dlg.setNameFilters(filters);
    dlg.selectNameFilter(filters.front());
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    dlg.setFileMode(QFileDialog::AnyFile);
    dlg.setOption(QFileDialog::HideNameFilterDetails);
    const FileTypeInfo& front = WriterTypeOf(types.front());
    if (front.addsExtension && front.extension.size() > 1)
        dlg.setDefaultSuffix(CellToQString(front.extension.substr(1)));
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
    if (!WriteWorkbookFile(wb, options, path, AppMessages())) return false;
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
    // format chosen in the dialog, every written type offered.
    wb.CommitPendingEdit();
    std::vector<std::int16_t> types;
    for (const FileTypeInfo* t : WritableTypes())
        types.insert(t->firstOnClose ? types.begin() : types.end(), t->code);
    std::int16_t type = types.front();
    std::optional<std::string> path = AskSavePath(frame, wb, types, type);
    return path && WriteChosen(frame, wb, type, *path);
}

OpenState& AppOpenState() {
    static OpenState state;
    return state;
}

int QtOpenUi::WorkbookWindowCount() {
    return frame_.Windows().Count();
}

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
    // The file is read off the window's thread, with a progress box and a
    // way out; the reader's messages come up over it.
    LoadProgress progress(&frame_, "Loading " + CellToQString(request.title), AppMessages());
    // The window that was active stays so when this load comes to nothing.
    QPointer<QMdiSubWindow> active = frame_.MdiArea()->currentSubWindow();
    LoadRequest withProgress = request;
    // A hook the caller gave is asked too; either may end the load.
    withProgress.progress = [&progress, outer = request.progress](std::uint64_t done,
                                                                  std::uint64_t total) {
        const bool goOn = !outer || outer(done, total);
        return progress.Report(done, total) && goOn;
    };
    CSplitterFrame* window = frame_.OpenWorkbookWindow(
        std::move(workbook),
        [&](Workbook& wb) { return ReadDataFile(wb, withProgress, progress.ReaderMessages()); },
        [&progress](const std::function<void()>& work) { progress.Run(work); });
    if (!window) return WindowResult::NotCreated;
    if (window->GridEntry()->GetWorkbook().loadResult) {
        const FileTypeInfo* info = FindFileType(request.type);
        const bool directory = info && info->browsed;
        std::error_code ec;
        const std::filesystem::path where =
            std::filesystem::absolute(directory ? request.directory : RequestPath(request), ec);
        if (!ec) frame_.Recent()->Add({where.lexically_normal().string(), request.type, directory});
        return WindowResult::Loaded;
    }
    // The failed load's window is not kept: the window count falls back.
    delete window;
    if (active && frame_.MdiArea()->subWindowList().contains(active.data()))
        frame_.MdiArea()->setActiveSubWindow(active);
    frame_.UpdateCommandStates();
    return progress.Cancelled() ? WindowResult::Cancelled : WindowResult::LoadFailed;
}

bool QtOpenUi::PreviewCsv(const std::filesystem::path& path, CsvOptions& options) {
    CsvPreviewDialog dialog(path, options, &frame_);
    if (dialog.exec() != QDialog::Accepted) return false;
    options = dialog.Options();
    return true;
}

namespace {

// File > Open CSV file: the file dialog on the last folder opened from,
// then the preview.
void RunOpenCsv(CMainFrame& frame) {
    const FileTypeInfo* info = FindFileType(kFileCsv);
    const QString filter =
        CellToQString(info->openFilter) + " (*.csv *.tsv *.txt *.CSV *.TSV *.TXT);;all (*)";
    std::string start = AppOpenState().currentDirectory.string();
    if (start.empty()) start = frame.AppSettings().directories[kDirAscii];
    QFileDialog dlg(&frame, "Open CSV file", CellToQString(start), filter);
    dlg.setAcceptMode(QFileDialog::AcceptOpen);
    dlg.setFileMode(QFileDialog::ExistingFile);
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return;
    QtOpenUi ui(frame);
    OpenNamedPath(ui, frame.AppSettings(), AppOpenState(),
                  QStringToCell(dlg.selectedFiles().front()), kFileCsv, false, AppMessages());
}

} // namespace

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
    add(
        ID_FILE_OPEN_CSV, [](CommandContext& c) { RunOpenCsv(c.frame); }, false);
    add(ID_FILE_SAVE, save(std::nullopt), true);
    for (const FileTypeInfo* t : WritableTypes())
        if (t->saveCommand) add(t->saveCommand, save(t->code), true);
}

} // namespace tavo::app
