#include "app/formats/FormatCommands.h"

#include "app/formats/LoadProgress.h"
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
#include <QMdiSubWindow>
#include <QPointer>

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
    QFileDialog dlg(&c.frame, "Save As", start, AllFilesFilter(plan->filter));
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    dlg.setFileMode(QFileDialog::AnyFile);
    dlg.setOption(QFileDialog::HideNameFilterDetails);
    if (!wb.fileName.empty()) dlg.selectFile(CellToQString(wb.fileName));
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return;
    const std::string path = QStringToCell(dlg.selectedFiles().front());
    const SplitPath split = SplitChosenPath(path);
    if (!split.directory.empty()) AppOpenState().currentDirectory = split.directory;
    WriteOptions options;
    options.outputType = plan->outputType;
    options.currentFileType = settings.lastFileType;
    WriteTextFile(wb, options, path, AppMessages());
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
    // The file is read off the window's thread, with a progress box and a
    // way out; the reader's messages come up over it.
    LoadProgress progress(&frame_, "Loading " + CellToQString(request.title), AppMessages());
    // The window that was active stays so when this load comes to nothing.
    QPointer<QMdiSubWindow> active = frame_.MdiArea()->currentSubWindow();
    LoadRequest withProgress = request;
    withProgress.progress = [&progress](std::uint64_t done, std::uint64_t total) {
        return progress.Report(done, total);
    };
    CSplitterFrame* window = frame_.OpenWorkbookWindow(
        std::move(workbook),
        [&](Workbook& wb) { return ReadDataFile(wb, withProgress, progress.ReaderMessages()); },
        [&progress](const std::function<void()>& work) { progress.Run(work); });
    if (!window) return WindowResult::NotCreated;
    if (window->GridEntry()->GetWorkbook().loadResult) return WindowResult::Loaded;
    // The failed load's window is not kept: the window count falls back.
    delete window;
    if (active && frame_.MdiArea()->subWindowList().contains(active.data()))
        frame_.MdiArea()->setActiveSubWindow(active);
    frame_.UpdateCommandStates();
    return progress.Cancelled() ? WindowResult::Cancelled : WindowResult::LoadFailed;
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
    add(ID_FILE_SAVE, [](CommandContext& c) { RunSave(c, std::nullopt); }, true);
    add(ID_FILE_SAVE_ASCII, [](CommandContext& c) { RunSave(c, kFileAscii); }, true);
    add(ID_FILE_SAVE_BRAINMAKER, [](CommandContext& c) { RunSave(c, kFileBrainMaker); }, true);
    add(ID_FILE_SAVE_SYNAPTRIX, [](CommandContext& c) { RunSave(c, kFileSynaptrix); }, true);
}

} // namespace tavo::app
