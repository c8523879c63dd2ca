#include "app/shell/CMainFrame.h"

#include "app/shell/AppCommands.h"
#include "app/shell/QtMessages.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMenuBar>
#include <QStatusBar>

namespace tavo::app {

CMainFrame::CMainFrame(const std::filesystem::path& startDir, QWidget* parent)
    : QMainWindow(parent), startDir_(startDir), settings_(Settings::Defaults(startDir)) {
    setWindowTitle(kMainTitle);
    mdi_ = new QMdiArea(this);
    mdi_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    mdi_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(mdi_);
    AppMessages().SetParent(this);
    RegisterAllCommands();
    BuildMenus();
    statusBar()->showMessage("Ready");
    connect(mdi_, &QMdiArea::subWindowActivated, this, [this] { UpdateCommandStates(); });
    UpdateCommandStates();
}

CMainFrame::~CMainFrame() {
    // Closing the workbook windows below must not reach the actions.
    disconnect(mdi_, nullptr, this, nullptr);
    actions_.clear();
}

QAction* CMainFrame::CommandAction(QMenu* menu, int id, const QString& text, const QKeySequence& keys,
                                   const QString& prompt) {
    QAction* a = menu->addAction(text);
    a->setShortcut(keys);
    a->setStatusTip(prompt);
    a->setData(id);
    connect(a, &QAction::triggered, this, [this, id] { RunCommand(id); });
    actions_.emplace_back(id, a);
    return a;
}

void CMainFrame::BuildMenus() {
    QMenu* file = menuBar()->addMenu("&File");
    CommandAction(file, ID_FILE_NEW, "&New\tCtrl+N", QKeySequence("Ctrl+N"), "Create a new document");
    file->addSeparator();
    CommandAction(file, ID_APP_EXIT, "E&xit", QKeySequence(), "Quit the application; prompts to save documents");
    for (auto& [id, a] : actions_) a->setText(a->text().section('\t', 0, 0));
}

CGridEntry* CMainFrame::ActiveView() const {
    auto* sub = dynamic_cast<CSplitterFrame*>(mdi_->activeSubWindow());
    return sub ? sub->GridEntry() : nullptr;
}

bool CMainFrame::RunCommand(int id) {
    const CommandHandler* h = FindCommand(id);
    if (!h || !h->run) return false;
    CommandContext ctx{*this, ActiveView()};
    if (h->enabled && !h->enabled(ctx)) return false;
    h->run(ctx);
    UpdateCommandStates();
    return true;
}

void CMainFrame::UpdateCommandStates() {
    CommandContext ctx{*this, ActiveView()};
    for (auto& [id, a] : actions_) {
        const CommandHandler* h = FindCommand(id);
        a->setEnabled(h && h->run && (!h->enabled || h->enabled(ctx)));
    }
}

bool CMainFrame::LoadSettings() { return ReadSettings(startDir_, settings_); }

bool CMainFrame::SaveSettings() {
    std::string error;
    if (WriteSettings(startDir_, settings_, &error)) return true;
    AppMessages().Inform("Cannot write the settings file " + (startDir_ / kSettingsFileName).string() + ": " + error);
    return false;
}

CSplitterFrame* CMainFrame::OpenWorkbookWindow(std::unique_ptr<Workbook> workbook, const Workbook::Reader& reader) {
    const int n = windows_.Opened();
    auto* frame = new CSplitterFrame(std::move(workbook));
    frame->onDestroyed = [this] { windows_.Closed(); };
    mdi_->addSubWindow(frame);
    frame->setGeometry(WindowCounter::LeftFor(n), WindowCounter::TopFor(n), WindowCounter::kWidth,
                       WindowCounter::kHeight);
    frame->GridEntry()->InitialUpdate(reader);
    frame->show();
    frame->GridEntry()->PlaceEditor();
    mdi_->setActiveSubWindow(frame);
    UpdateCommandStates();
    return frame;
}

CSplitterFrame* CMainFrame::NewWorkbook() {
    auto wb = std::make_unique<Workbook>();
    wb->fileType = kFileNew;
    wb->title = "New File";
    settings_.header = 0;
    settings_.displayCharts = 0;
    return OpenWorkbookWindow(std::move(wb), nullptr);
}

void CMainFrame::closeEvent(QCloseEvent* e) {
    for (QMdiSubWindow* w : mdi_->subWindowList())
        if (auto* f = dynamic_cast<CSplitterFrame*>(w)) f->GridEntry()->GetWorkbook().CommitPendingEdit();
    SaveSettings();
    e->accept();
}

void RegisterShellCommands() {
    RegisterCommand(ID_FILE_NEW, {[](CommandContext& c) {
                                      if (!c.frame.NewWorkbook())
                                          AppMessages().Inform("Not enough memory/resources to open new file.  Close some and try again.");
                                  },
                                  {}});
    RegisterCommand(ID_APP_EXIT, {[](CommandContext& c) { c.frame.close(); }, {}});
}

} // namespace tavo::app
