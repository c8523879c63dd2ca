#include "app/formats/FormatCommands.h"

#include "app/shell/AppCommands.h"
#include "app/shell/CMainFrame.h"
#include "app/shell/DirectoryPathsDialog.h"
#include "app/shell/OpenHooks.h"
#include "app/formats/CsvPreviewDialog.h"
#include "app/shell/QtMessages.h"
#include "app/shell/RecentMenu.h"
#include "app/workbook/GridModel.h"
#include "formats/FileTypes.h"
#include "formats/ReadDataFile.h"
#include "formats/OpenNamed.h"
#include "formats/SaveFile.h"
#include "formats/TextReaders.h"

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

void RunSave(CommandContext& c, std::optional<std::int16_t> saveAs) {
    if (!c.view) return;
    Workbook& wb = c.view->GetWorkbook();
    wb.CommitPendingEdit();
    Settings& settings = c.frame.AppSettings();
    std::optional<SavePlan> plan;
    if (saveAs) {
        plan = PlanSaveAs(*saveAs);
    } else {
        plan = PlanSave(wb, settings.lastFileType, AppMessages());
        if (!plan) return;
    }
    QString start;
    if (plan->directory >= 0)
        start = CellToQString(settings.directories[static_cast<std::size_t>(plan->directory)]);
    else
        start = CellToQString(AppOpenState().currentDirectory.string());
    QFileDialog dlg(&c.frame, "Save As", start, AllFilesFilter(plan->filter));
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    dlg.setFileMode(QFileDialog::AnyFile);
    dlg.setOption(QFileDialog::HideNameFilterDetails);
    if (plan->outputType == kFileCsv) dlg.setDefaultSuffix("csv");
    if (!wb.fileName.empty()) dlg.selectFile(CellToQString(wb.fileName));
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return;
    const std::string path = QStringToCell(dlg.selectedFiles().front());
    const SplitPath split = SplitChosenPath(path);
    if (!split.directory.empty()) AppOpenState().currentDirectory = split.directory;
    WriteOptions options;
    options.outputType = plan->outputType;
    options.currentFileType = settings.lastFileType;
    WriteWorkbookFile(wb, options, path, AppMessages());
}

} // namespace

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
    frame_.UpdateCommandStates();
    return cancelled ? WindowResult::Cancelled : WindowResult::LoadFailed;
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
    const QString filter = CellToQString(info->openFilter) + " (*.csv *.tsv *.txt *.CSV *.TSV *.TXT);;all (*)";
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
    add(ID_FILE_OPEN_CSV, [](CommandContext& c) { RunOpenCsv(c.frame); }, false);
    add(ID_FILE_SAVE, [](CommandContext& c) { RunSave(c, std::nullopt); }, true);
    add(ID_FILE_SAVE_CSV, [](CommandContext& c) { RunSave(c, kFileCsv); }, true);
    add(ID_FILE_SAVE_ASCII, [](CommandContext& c) { RunSave(c, kFileAscii); }, true);
    add(ID_FILE_SAVE_BRAINMAKER, [](CommandContext& c) { RunSave(c, kFileBrainMaker); }, true);
    add(ID_FILE_SAVE_SYNAPTRIX, [](CommandContext& c) { RunSave(c, kFileSynaptrix); }, true);
}

} // namespace tavo::app
