/*
 * Runs the main window: it turns the command and menu tables into actions, menus and bars, and
 * keeps the workbook windows in an MDI area. Menu items, buttons and keys share one QAction for
 * each command id, whose trigger goes to RunCommand, which routes it to a registered handler with
 * the active view as context. UpdateCommandStates asks the same handlers what is enabled and
 * checked: after commands, on window changes and from an idle timer. Workbooks enter through
 * OpenWorkbookWindow and are asked about in closeEvent, which also saves the settings.
 */
#include "app/shell/CMainFrame.h"

#include "app/charts/CChartSplitter.h"
#include "app/charts/ChartPrint.h"
#include "app/formats/FormatCommands.h"
#include "app/shell/AppCommands.h"
#include "app/shell/CDialogBar.h"
#include "app/shell/CHelpWindow.h"
#include "app/shell/CPalette.h"
#include "app/shell/CommandIcons.h"
#include "app/shell/CommandProgress.h"
#include "app/shell/DisabledPrompts.h"
#include "app/shell/GridPrinter.h"
#include "app/shell/OpenByName.h"
#include "app/shell/ProgramIcon.h"
#include "app/shell/QtMessages.h"
#include "app/shell/RecentMenu.h"
#include "app/shell/ScreenFit.h"
#include "operations/OperationCatalogue.h"
#include "shell/CloseQuestion.h"
#include "support/MemoryGuard.h"

#include <QActionGroup>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMimeData>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QUrl>

namespace tavo::app {

namespace {
// The length is passed along because a string_view need not end in a null character.
QString ToQt(std::string_view s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}
// The switches the user can click. The tool palette's is missing here because UpdateCommandStates
// sets it apart, as disabled.
constexpr int kSwitchIds[] = {ID_VIEW_TOOLBAR, ID_VIEW_SIZINGBAR, ID_VIEW_PALETTE, ID_VIEW_CLIPPER};
} // namespace

// The build order matters. CreateActions comes before the menus and bars, which look their actions
// up by id, and prompts_ must exist before both, since they register with it. UpdateCommandStates
// and ShowActiveCell test dialogBar_, so they can be called before the bars are complete.
CMainFrame::CMainFrame(const std::filesystem::path& startDir, QWidget* parent)
    : QMainWindow(parent), startDir_(startDir), settings_(Settings::Defaults(startDir)) {
    setWindowTitle(kMainTitle);
    // Every window of the program (workbooks, dialogs, palettes) shows it.
    QApplication::setWindowIcon(ProgramIcon());
    setWindowIcon(QApplication::windowIcon());
    mdi_ = new QMdiArea(this);
    mdi_->setAccessibleName("Workbooks");
    mdi_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    mdi_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(mdi_);
    AppMessages().SetParent(this);
    setAcceptDrops(true);
    recent_ = new RecentMenu(this);
    recent_->open = [this](const RecentEntry& entry) { OpenRecentEntry(*this, entry); };
    RegisterAllCommands();
    CreateActions();
    BuildStatusBar();
    prompts_ = new DisabledPrompts(statusBar(), this);
    BuildMenus();
    BuildBars();
    InstallScreenFit(); // every dialog fits the screen, at any scale factor
    connect(mdi_, &QMdiArea::subWindowActivated, this, [this] {
        ShowActiveCell();
        UpdateCommandStates();
    });
    // Handlers' enabled checks depend on state no signal reports (a
    // selection, a pending dialog): they are asked again while idle.
    auto* idle = new QTimer(this);
    idle->setObjectName("idleUpdate");
    connect(idle, &QTimer::timeout, this, [this] {
        UpdateCommandStates();
        UpdateIndicators();
    });
    // In milliseconds: a change that no signal reports shows in menus and buttons about a third of
    // a second later at most, if the event loop is free.
    idle->start(300);
    // When lockKeys_ has no LEDs to go by, it must be told of each press, so the filter watches
    // the key presses of the whole application.
    if (!lockKeys_.HasLeds()) qApp->installEventFilter(this);
    ShowActiveCell();
    UpdateCommandStates();
}

CMainFrame::~CMainFrame() {
    // The workbook windows go first, while the window count still exists.
    disconnect(mdi_, nullptr, this, nullptr);
    QMdiArea* mdi = mdi_;
    // Cleared before the delete, so that ActiveFrame and UpdateCommandStates, which test it, find
    // no window if the closing of the workbooks calls back into them.
    mdi_ = nullptr;
    delete mdi;
    actions_.clear();
}

void CMainFrame::CreateActions() {
    for (const CommandRow& row : CommandTable()) {
        const int id = row.id;
        // A command without a menu text goes by its prompt.
        const QString text = row.text.empty() ? ToQt(row.prompt) : ToQt(row.text);
        auto* a = new QAction(text, this);
        a->setData(id);
        a->setStatusTip(ToQt(row.prompt));
        a->setToolTip(row.text.empty() ? ToQt(row.prompt) : ToQt(MenuTextWithoutKeys(row.text)));
        // Its palette button must not read as "close this palette".
        if (id == ID_APP_EXIT) a->setToolTip(kExitToolTip);
        a->setIcon(CommandIcon(id, style()));
        a->setIconVisibleInMenu(false);
        QList<QKeySequence> keys;
        for (std::string_view k : row.keys)
            if (!k.empty())
                keys.push_back(QKeySequence::fromString(ToQt(k), QKeySequence::PortableText));
        a->setShortcuts(keys);
        a->setShortcutContext(Qt::WindowShortcut);
        // Disabled until UpdateCommandStates finds a handler that can run, so a command nobody
        // registered stays grey.
        a->setEnabled(false);
        connect(a, &QAction::triggered, this, [this, id] { RunCommand(id); });
        // Keys work whichever bars are shown.
        addAction(a);
        // The map only looks actions up; the frame owns them as their parent.
        actions_[id] = a;
    }
}

QAction* CMainFrame::Action(int id) const {
    auto it = actions_.find(id);
    return it == actions_.end() ? nullptr : it->second;
}

void CMainFrame::BuildMenus() {
    for (const MenuRow& m : MenuTable()) {
        QMenu* menu = menuBar()->addMenu(ToQt(m.title));
        menu->setObjectName(ToQt(MenuTextWithoutKeys(m.title)));
        for (const CommandRow& row : CommandTable()) {
            // Items follow the order of the command table. Action cannot return null here, because
            // CreateActions made one for each row of the same table.
            if (row.menu != m.id) continue;
            if (row.separatorBefore) menu->addSeparator();
            menu->addAction(Action(row.id));
        }
        // Refreshed as the menu opens, so that it does not show what the last idle update found.
        connect(menu, &QMenu::aboutToShow, this, &CMainFrame::UpdateCommandStates);
        prompts_->WatchMenu(menu);
        if (m.id == MenuId::File) recent_->Attach(menu, Action(ID_APP_EXIT));
        if (m.id == MenuId::Operations) {
            // Operations whose result reads later rows carry a sign and say why.
            menu->setToolTipsVisible(true);
            const QIcon ahead = style()->standardIcon(QStyle::SP_MessageBoxWarning);
            for (const OperationRow& op : OperationCatalogue())
                if (op.horizon == Horizon::kLooksAhead)
                    if (QAction* a = Action(op.command)) {
                        a->setIcon(ahead);
                        a->setToolTip(kLookAheadTip);
                    }
        }
        // What follows is for the Window menu alone.
        if (m.id != MenuId::Window) continue;
        // The open workbook windows, as the window menu of any MDI program lists them.
        QAction* listStart = menu->addSeparator();
        connect(menu, &QMenu::aboutToShow, this, [this, menu, listStart] {
            const QList<QAction*> all = menu->actions();
            // The entries after listStart date from the last opening and are dropped before the
            // list is built anew. The loop walks a copy of the action list, so removing entries
            // does not shift its indexes.
            for (qsizetype i = all.indexOf(listStart) + 1; i < all.size(); ++i) {
                menu->removeAction(all[i]);
                all[i]->deleteLater();
            }
            const QList<QMdiSubWindow*> windows = mdi_->subWindowList();
            listStart->setVisible(!windows.isEmpty());
            int n = 0;
            for (QMdiSubWindow* w : windows) {
                ++n;
                // The & makes the number's first digit the access key, so window 12 shares the key
                // 1 with window 1. The title goes in last, so a %1 inside it is left as it is.
                QAction* a = menu->addAction(QString("&%1 %2").arg(n).arg(w->windowTitle()));
                a->setCheckable(true);
                a->setChecked(w == mdi_->currentSubWindow());
                connect(a, &QAction::triggered, this, [this, w] { mdi_->setActiveSubWindow(w); });
            }
        });
    }
}

// Replaces the whole content of a bar. A positive id is a command, 0 a separator and a negative
// one a blank slot as large as a button. The bar's icon size must be set before the call, because
// the blank slots are measured from it: 24 pixel icons give slots of 30 by 30.
void CMainFrame::FillToolbar(QToolBar* bar, std::span<const std::int32_t> ids) {
    for (QAction* a : bar->actions()) {
        bar->removeAction(a);
        // Command actions carry their id as data and are shared with menus and other bars, so they
        // are only taken off. Separators and blank slots carry none, belong to this bar and are
        // deleted.
        if (!a->data().isValid()) a->deleteLater(); // separators and blank slots
    }
    for (std::int32_t id : ids) {
        if (id == 0) {
            bar->addSeparator();
        } else if (id < 0) {
            auto* blank = new QWidget(bar);
            blank->setFixedSize(bar->iconSize() + QSize(6, 6));
            bar->addWidget(blank);
        } else {
            bar->addAction(Action(id));
        }
    }
}

void CMainFrame::BuildBars() {
    toolbar_ = addToolBar("Toolbar");
    toolbar_->setObjectName("mainToolbar");
    toolbar_->setIconSize(QSize(24, 24));
    FillToolbar(toolbar_, MainToolbarLong());
    toolbar_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(toolbar_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        QMenu menu(this);
        QAction* shortForm = menu.addAction("Short toolbar");
        shortForm->setStatusTip(Action(ID_TOOLBAR_SHORT)->statusTip());
        QAction* longForm = menu.addAction("Long toolbar");
        longForm->setStatusTip(Action(ID_TOOLBAR_LONG)->statusTip());
        shortForm->setCheckable(true);
        longForm->setCheckable(true);
        (longForm_ ? longForm : shortForm)->setChecked(true);
        // Closing the menu without a choice gives nullptr, which matches neither form. A choice
        // goes through RunCommand, so it is subject to the same enabled check as the command
        // elsewhere.
        QAction* chosen = menu.exec(toolbar_->mapToGlobal(at));
        if (chosen == shortForm)
            RunCommand(ID_TOOLBAR_SHORT);
        else if (chosen == longForm)
            RunCommand(ID_TOOLBAR_LONG);
    });

    sizingBar_ = addToolBar("Grid & Chart Control");
    sizingBar_->setObjectName("sizingBar");
    sizingBar_->setIconSize(QSize(24, 24));
    FillToolbar(sizingBar_, SizingBarButtons());

    addToolBarBreak();
    dialogBarHolder_ = addToolBar("Dialog Bar");
    dialogBarHolder_->setObjectName("dialogBarHolder");
    dialogBarHolder_->setMovable(false);
    dialogBarHolder_->setFloatable(false);
    dialogBar_ = new CDialogBar(dialogBarHolder_);
    dialogBarHolder_->addWidget(dialogBar_);

    for (QToolBar* bar : {toolbar_, sizingBar_})
        connect(bar, &QToolBar::visibilityChanged, this, &CMainFrame::UpdateCommandStates);
    connect(dialogBar_, &CDialogBar::switchClicked, this, [this](int id) {
        RunCommand(id);
        // The click has already flipped the check box. If RunCommand refused the command, this
        // sets the mark back to the real state.
        UpdateCommandStates();
    });
    connect(dialogBar_, &CDialogBar::textEdited, this, [this](const QString& text) {
        // Typing in the bar goes to the active view, which holds the edit; ShowCell brings the
        // view's text back without a new signal, so the two do not chase each other.
        if (CGridEntry* view = ActiveView()) view->BoxTextEdited(text);
    });
    connect(dialogBar_, &CDialogBar::textEntered, this, [this] {
        if (CGridEntry* view = ActiveView()) {
            view->CommitEdit();
            view->PlaceEditor();
        }
    });

    auto actionsOf = [this](std::span<const std::int32_t> ids) {
        QList<QAction*> list;
        for (std::int32_t id : ids)
            list.push_back(Action(id));
        return list;
    };
    // Both palettes start hidden, and ToggleBar gives them their places when the small one is
    // first asked for.
    smallPalette_ =
        new CPalette("Palette", actionsOf(SmallPaletteButtons()), kSmallPaletteColumns, this);
    toolPalette_ =
        new CPalette("Tools", actionsOf(ToolPaletteButtons()), kToolPaletteColumns, this);
    smallPalette_->hide();
    toolPalette_->hide();
    connect(smallPalette_, &CPalette::visibilityChanged, this, &CMainFrame::UpdateCommandStates);
    for (QWidget* bar :
         std::initializer_list<QWidget*>{toolbar_, sizingBar_, smallPalette_, toolPalette_})
        prompts_->WatchButtons(bar);
}

void CMainFrame::BuildStatusBar() {
    auto* ready = new QLabel("Ready", this);
    ready->setObjectName("messagePane");
    ready->setAccessibleName("Status");
    statusBar()->addWidget(ready, 1);
    auto pane = [this](const char* name) {
        auto* label = new QLabel(this);
        label->setObjectName(name);
        label->setAccessibleName(name);
        label->setAlignment(Qt::AlignCenter);
        // A little wider than the text shown, so the panes keep their width while the names come
        // and go.
        label->setMinimumWidth(fontMetrics().horizontalAdvance("OVRW") + 10);
        statusBar()->addPermanentWidget(label);
        return label;
    };
    ovr_ = pane("OVR");
    cap_ = pane("CAP");
    num_ = pane("NUM");
    UpdateIndicators();
}

QLabel* CMainFrame::Indicator(const QString& name) const {
    if (name == "OVR") return ovr_;
    if (name == "CAP") return cap_;
    if (name == "NUM") return num_;
    return nullptr;
}

void CMainFrame::UpdateIndicators() {
    // As the status bars of the platform do: a key's name shows while it is on.
    if (ovr_) ovr_->setText(overwrite_ ? "OVR" : "");
    if (cap_) cap_->setText(lockKeys_.CapsLock() ? "CAP" : "");
    if (num_) num_->setText(lockKeys_.NumLock() ? "NUM" : "");
}

void CMainFrame::ToggleOverwrite() {
    overwrite_ = !overwrite_;
    UpdateIndicators();
}

bool CMainFrame::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() == QEvent::KeyPress && watched->isWidgetType()) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_CapsLock)
            lockKeys_.CapsPressed();
        else if (key == Qt::Key_NumLock)
            lockKeys_.NumPressed();
        if (key == Qt::Key_CapsLock || key == Qt::Key_NumLock) UpdateIndicators();
    }
    // The press is only noted here; the event goes on to its usual receiver.
    return QMainWindow::eventFilter(watched, e);
}

void CMainFrame::SetToolbarForm(bool longForm) {
    // Kept so that the toolbar's context menu can mark the current form. The same bar is refilled,
    // so its place and visibility do not change.
    longForm_ = longForm;
    FillToolbar(toolbar_, longForm ? MainToolbarLong() : MainToolbarShort());
}

void CMainFrame::PlacePalettes() {
    // Set before the screen is looked up, so the palettes are placed once only and later toggles
    // leave them where the user moved them.
    palettesPlaced_ = true;
    QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
    if (!s) return;
    const QRect area = s->geometry();
    // On a screen of 1920 by 1080 at the origin this is (1820, 360), and the small palette goes to
    // (1770, 360).
    toolPalette_->move(area.left() + area.width() - 100, area.top() + area.height() / 3);
    smallPalette_->move(area.left() + area.width() - 150, area.top() + area.height() / 3);
}

void CMainFrame::ToggleBar(int id) {
    switch (id) {
    case ID_VIEW_TOOLBAR:
        // isHidden speaks of the bar itself. isVisible would also be false while the main window
        // is not on the screen, and the toggle would then go the wrong way; BarVisible uses the
        // same test.
        toolbar_->setVisible(toolbar_->isHidden());
        break;
    case ID_VIEW_SIZINGBAR:
        sizingBar_->setVisible(sizingBar_->isHidden());
        break;
    case ID_VIEW_PALETTE:
        if (!palettesPlaced_) PlacePalettes();
        smallPalette_->setVisible(smallPalette_->isHidden());
        break;
    default:
        return;
    }
    UpdateCommandStates();
}

bool CMainFrame::BarVisible(int id) const {
    switch (id) {
    case ID_VIEW_TOOLBAR:
        return !toolbar_->isHidden();
    case ID_VIEW_SIZINGBAR:
        return !sizingBar_->isHidden();
    case ID_VIEW_PALETTE:
        return !smallPalette_->isHidden();
    case ID_VIEW_TOOLPALETTE:
        return !toolPalette_->isHidden();
    default:
        return false;
    }
}

// Gives nullptr when the current window is not a workbook window, and also in the destructor once
// mdi_ is cleared.
CSplitterFrame* CMainFrame::ActiveFrame() const {
    // The current window stays current while a palette or dialog is active.
    return mdi_ ? dynamic_cast<CSplitterFrame*>(mdi_->currentSubWindow()) : nullptr;
}

CGridEntry* CMainFrame::ActiveView() const {
    CSplitterFrame* f = ActiveFrame();
    return f ? f->GridEntry() : nullptr;
}

bool CMainFrame::CommandEnabled(int id) const {
    // The context needs a non-const frame; the cast serves only to ask the enabled check, and no
    // command is run.
    CommandContext ctx{const_cast<CMainFrame&>(*this), ActiveView()};
    const CommandHandler* h = RouteCommand(id, ctx);
    return h && (!h->enabled || h->enabled(ctx));
}

// False means that nothing ran, because there is no handler or it is not enabled now. True means
// that the handler was run, not that it did what the user wanted.
bool CMainFrame::RunCommand(int id) {
    CommandContext ctx{*this, ActiveView()};
    const CommandHandler* h = RouteCommand(id, ctx);
    // Asked again although the action was enabled, since its state may be as old as the last idle
    // update and some callers pass an id directly.
    if (!h || (h->enabled && !h->enabled(ctx))) return false;
    // What was typed into the current cell belongs to the table the command
    // works on (a Save must not lose it).
    if (ctx.view) ctx.view->CommitEdit();
    // Long work inside the command reports here: after half a second a box
    // shows how far it is, with Cancel.
    const CommandRow* row = FindCommandRow(id);
    // The box is titled with the command's menu text, else with its prompt, and with nothing for
    // an id the table does not know.
    CommandProgress progress(this);
    ProgressScope scope(&progress, row && !row->text.empty() ? row->text
                                   : row                     ? row->prompt
                                                             : std::string_view());
    RunGuardingMemory(AppMessages(), [&] { h->run(ctx); });
    UpdateCommandStates();
    return true;
}

void CMainFrame::UpdateCommandStates() {
    // The destructor clears mdi_ before the windows go, and there is nothing left to update then.
    if (!mdi_) return;
    CommandContext ctx{*this, ActiveView()};
    for (auto& [id, a] : actions_) {
        const CommandHandler* h = RouteCommand(id, ctx);
        const bool enabled = h && (!h->enabled || h->enabled(ctx));
        if (a->isEnabled() != enabled) a->setEnabled(enabled);
        if (const CommandCheck* check = FindCommandCheck(id)) {
            // Which commands are on/off shows only from the registered checks, so the action
            // becomes checkable here and not in CreateActions. setChecked does not emit triggered,
            // so setting the mark does not run the command.
            a->setCheckable(true);
            a->setChecked((*check)(ctx));
        }
    }
    if (!dialogBar_) return;
    for (int id : kSwitchIds) {
        const CommandHandler* h = RouteCommand(id, ctx);
        const CommandCheck* check = FindCommandCheck(id);
        const bool checked = check && (*check)(ctx);
        dialogBar_->SetSwitch(id, checked, h && (!h->enabled || h->enabled(ctx)));
    }
    dialogBar_->SetSwitch(ID_VIEW_TOOLPALETTE, BarVisible(ID_VIEW_TOOLPALETTE), false);
}

void CMainFrame::ShowActiveCell() {
    if (!dialogBar_) return;
    CGridEntry* view = ActiveView();
    // Without a workbook there is no cell to type into, so the box is emptied and disabled.
    dialogBar_->CellText()->setEnabled(view != nullptr);
    if (!view) {
        dialogBar_->ShowCell({}, {});
        return;
    }
    Workbook& wb = view->GetWorkbook();
    dialogBar_->ShowCell(CellToQString(wb.CellReferenceText()), CellToQString(wb.boxText));
}

bool CMainFrame::LoadSettings() {
    return ReadSettings(startDir_, settings_);
}

// A failure is reported to the user here, so callers need not show a message of their own.
bool CMainFrame::SaveSettings() {
    std::string error;
    if (WriteSettings(startDir_, settings_, &error)) return true;
    AppMessages().Inform("Cannot write the settings file " +
                         (startDir_ / kSettingsFileName).string() + ": " + error);
    return false;
}

// Takes over the workbook, builds its window and loads it through reader, which may be empty, as
// for a new file. The result can be a frame that was never shown: after a failed load, callers
// have to look at the workbook's loadResult.
CSplitterFrame* CMainFrame::OpenWorkbookWindow(std::unique_ptr<Workbook> workbook,
                                               const Workbook::Reader& reader,
                                               const CGridEntry::UpdateRunner& runner) {
    const int n = windows_.Opened();
    auto* frame = new CSplitterFrame(std::move(workbook));
    // Pairs with Opened above; each destroyed window is counted off again, and the count decides
    // where the next one is placed.
    frame->onDestroyed = [this] { windows_.Closed(); };
    // The function is stored in the frame it captures, so the pointer is good for as long as the
    // function can be called.
    frame->confirmClose = [this, frame] {
        return ConfirmClose(
            frame->GridEntry()->GetWorkbook(), AppMessages(),
            [this, frame](Workbook&) { return SaveBeforeClose(*this, *frame->GridEntry()); });
    };
    CGridEntry* view = frame->GridEntry();
    connect(view, &CGridEntry::editorPlaced, this,
            [this, view](const QString& reference, const QString& text) {
                // A view in the background may place its editor too, but the dialog bar shows the
                // active workbook only.
                if (ActiveView() != view) return;
                dialogBar_->ShowCell(reference, text);
                // A change may have been made or become pending: the keys of
                // Undo and Redo work at once, not from the next idle update.
                for (int id : {ID_EDIT_UNDO, ID_EDIT_REDO})
                    if (QAction* a = Action(id)) a->setEnabled(CommandEnabled(id));
            });
    mdi_->addSubWindow(frame);
    frame->setGeometry(WindowCounter::LeftFor(n), WindowCounter::TopFor(n), WindowCounter::kWidth,
                       WindowCounter::kHeight);
    // Comes after the signal connection and the geometry, so the first update already finds the
    // window at its size and its signals heard.
    view->InitialUpdate(reader, runner);
    // A window whose file could not be read is never shown: showing it
    // would take the other windows out of their maximised state.
    if (!view->GetWorkbook().loadResult) return frame;
    frame->ShowChartPane();
    // The chart pane may be missing, in which case there are no chart changes to follow.
    if (CChartSplitter* charts = frame->ChartPane())
        charts->chartsChanged = [this] { UpdateCommandStates(); };
    frame->show();
    mdi_->setActiveSubWindow(frame);
    view->PlaceEditor();
    ShowActiveCell();
    UpdateCommandStates();
    return frame;
}

CSplitterFrame* CMainFrame::NewWorkbook() {
    auto wb = std::make_unique<Workbook>();
    wb->fileType = kFileNew;
    wb->title = "New File";
    // These two settings are shared by the whole program, so a new file also resets them for what
    // is opened next.
    settings_.header = 0;
    settings_.displayCharts = 0;
    return OpenWorkbookWindow(std::move(wb), nullptr);
}

QPrinter& CMainFrame::Printer() {
    // Created at the first use and then kept, so what the user chose in the print dialog is still
    // set for the next printout.
    if (!printer_) printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *printer_;
}

void CMainFrame::PrintActive(bool preview) {
    // The Clipper when it is the active window, the charts when the focus
    // is in the workbook's chart pane, else the workbook's table.
    QPrinter& printer = Printer();
    // Holds the chosen window by pointer or reference, which is enough because it is called only
    // before this method returns, while the modal dialogs run.
    std::function<bool(QPrinter&)> print;
    // Stays 1 for the Clipper and the charts, so a page range is offered only for a table of more
    // than one page.
    int pages = 1;
    if (CClipBoard* clip = ActiveClipper(*this)) {
        printer.setDocName("Clipper");
        print = [clip](QPrinter& p) { return PrintClipper(*clip, p); };
    } else if (CChartSplitter* pane = FocusedChartPane(*this)) {
        printer.setDocName(CellToQString(pane->GetWorkbook().title));
        print = [pane](QPrinter& p) { return PrintChartWindow(*pane, p); };
    } else if (CGridEntry* view = ActiveView()) {
        const Workbook& wb = view->GetWorkbook();
        printer.setDocName(CellToQString(wb.title));
        pages = PrintPageCount(wb, printer);
        print = [&wb](QPrinter& p) { return PrintWorkbook(wb, p); };
    } else {
        return;
    }
    // The progress box of a long printout counts from the start of the
    // printing, not of the dialogs before it.
    auto printing = [this, &print](QPrinter& p) {
        CommandProgress progress(this);
        ProgressScope scope(&progress, "Printing");
        return print(p);
    };
    if (preview) {
        QPrintPreviewDialog dialog(&printer, this);
        dialog.setWindowTitle("Print Preview");
        // The preview asks for the pages again when its page settings change, so printing must be
        // able to run more than once. It is a local captured by reference, which the dialog does
        // not outlive.
        connect(&dialog, &QPrintPreviewDialog::paintRequested, this,
                [&printing](QPrinter* p) { printing(*p); });
        dialog.exec();
        return;
    }
    QPrintDialog dialog(&printer, this);
    // The range offers every page there is.
    dialog.setMinMax(1, pages);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, pages > 1);
    if (dialog.exec() != QDialog::Accepted) return;
    if (!printing(printer)) AppMessages().Inform("Sorry - Unable to start the printer.");
}

void CMainFrame::ShowHelp() {
    const std::filesystem::path help = startDir_ / kHelpFileName;
    // The error_code form does not throw; a path that cannot be examined counts as a missing file.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(help, ec)) {
        AppMessages().Inform("Cannot find the help file " + help.string() + ".");
        return;
    }
    // The guide in a window of our own: no browser needs to be installed.
    if (!helpWindow_) helpWindow_ = new CHelpWindow(this);
    // The guide is loaded anew each time, so Help opens at its start even if the window was left
    // on another page.
    if (!helpWindow_->ShowGuide(QString::fromStdString(help.string()))) {
        AppMessages().Inform("Cannot read the help file " + help.string() + ".");
        return;
    }
    helpWindow_->show();
    // show alone would leave a window that is already open behind the others.
    helpWindow_->raise();
    helpWindow_->activateWindow();
}

void CMainFrame::closeEvent(QCloseEvent* e) {
    // Every changed workbook is asked about once, its window in front; a
    // Cancel (or a Save that did not happen) keeps the program running.
    std::vector<CSplitterFrame*> frames;
    // Runs parallel to frames: the same index gives a workbook and its window, which is how
    // frameOf gets from the one to the other.
    std::vector<Workbook*> books;
    for (QMdiSubWindow* w : mdi_->subWindowList())
        if (auto* f = dynamic_cast<CSplitterFrame*>(w)) {
            frames.push_back(f);
            books.push_back(&f->GridEntry()->GetWorkbook());
        }
    auto frameOf = [&](const Workbook& wb) -> CSplitterFrame* {
        for (std::size_t i = 0; i < books.size(); ++i)
            if (books[i] == &wb) return frames[i];
        return nullptr;
    };
    const bool mayEnd = ConfirmQuit(
        books, AppMessages(),
        [&](Workbook& wb) {
            CSplitterFrame* f = frameOf(wb);
            return f && SaveBeforeClose(*this, *f->GridEntry());
        },
        [&](Workbook& wb) {
            if (CSplitterFrame* f = frameOf(wb)) mdi_->setActiveSubWindow(f);
        });
    if (!mayEnd) {
        // Nothing has been marked, saved or hidden by this method at this point, so the program
        // simply goes on. Workbooks the user already saved during the questions stay saved.
        e->ignore();
        return;
    }
    // Marked only after all the questions are answered, so that the windows do not ask a second
    // time when they are closed.
    for (CSplitterFrame* f : frames)
        f->SetCloseConfirmed(true);
    SaveSettings();
    // The palettes and the help window stand apart from the main window, so they are hidden here
    // by name.
    smallPalette_->hide();
    toolPalette_->hide();
    if (helpWindow_) helpWindow_->hide();
    e->accept();
}

// Only a drag that carries at least one usable path is accepted; for anything else the pointer
// shows that it cannot be dropped.
void CMainFrame::dragEnterEvent(QDragEnterEvent* e) {
    if (!DroppedPaths(e->mimeData()).isEmpty()) e->acceptProposedAction();
}

// Gives the same answer as dragEnterEvent while the pointer moves across the window.
void CMainFrame::dragMoveEvent(QDragMoveEvent* e) {
    if (!DroppedPaths(e->mimeData()).isEmpty()) e->acceptProposedAction();
}

void CMainFrame::dropEvent(QDropEvent* e) {
    // Copied out now, since the drag's MIME data may be gone by the time the files are opened.
    const QStringList paths = DroppedPaths(e->mimeData());
    if (paths.isEmpty()) return;
    e->acceptProposedAction();
    // Opened once the drop is over, so that the program the files came
    // from is not held while the files load or a message waits.
    QTimer::singleShot(0, this, [this, paths] { OpenNamedFiles(*this, paths); });
}

} // namespace tavo::app
