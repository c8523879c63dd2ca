// The main frame's own commands: New, Close, Exit, printing, the window
// arrangement, About and Help, the panes, the bars and the sizing of the
// active workbook's data grid.

#include "app/charts/ChartPrint.h"
#include "app/shell/AppCommands.h"
#include "app/shell/CAboutDlg.h"
#include "app/shell/CMainFrame.h"
#include "app/shell/QtMessages.h"
#include "app/workbook/CGridEntry.h"
#include "shell/GridSizing.h"

#include <QPageSetupDialog>
#include <utility>

namespace tavo::app {

// Each entry pairs an action with a condition on the context. Where the condition is left empty,
// the action itself must cope with there being no active frame or view. The lambdas run long after
// this function has returned, so they capture by value and take the frame and view from the
// context they are given.
void RegisterShellCommands() {
    RegisterCommand(
        ID_FILE_NEW,
        {[](CommandContext& c) {
             // NewWorkbook reports failure by its result alone; the user hears of it here.
             if (!c.frame.NewWorkbook())
                 AppMessages().Inform(
                     "Not enough memory/resources to open new file.  Close some and try again.");
         },
         {}});
    RegisterCommand(ID_APP_EXIT, {[](CommandContext& c) { c.frame.close(); }, {}});
    // ActiveFrame can be null, in which case the command does nothing.
    RegisterCommand(ID_FILE_CLOSE, {[](CommandContext& c) {
                                        if (CSplitterFrame* f = c.frame.ActiveFrame()) f->close();
                                    },
                                    {}});
    RegisterCommand(ID_FILE_PRINT_SETUP, {[](CommandContext& c) {
                                              // The dialog works directly on the frame's printer
                                              // and writes accepted settings into it, so the
                                              // result of exec is not needed.
                                              QPageSetupDialog dialog(&c.frame.Printer(), &c.frame);
                                              dialog.exec();
                                          },
                                          {}});
    // The argument of PrintActive chooses preview (true) or printing (false). Both ids get a
    // second entry below at main-frame level, whose condition holds while a Clipper is active.
    RegisterCommand(ID_FILE_PRINT_PREVIEW,
                    {[](CommandContext& c) { c.frame.PrintActive(true); }, {}});
    RegisterCommand(ID_FILE_PRINT, {[](CommandContext& c) { c.frame.PrintActive(false); }, {}});
    // With the Clipper active there is no workbook view: its page prints.
    for (int id : {ID_FILE_PRINT_PREVIEW, ID_FILE_PRINT})
        RegisterCommand(
            id, CommandLevel::MainFrame,
            {[id](CommandContext& c) { c.frame.PrintActive(id == ID_FILE_PRINT_PREVIEW); },
             [](const CommandContext& c) { return ActiveClipper(c.frame) != nullptr; }});
    // Cascading and tiling share one condition: at least one subwindow must be open.
    RegisterCommand(
        ID_WINDOW_CASCADE,
        {[](CommandContext& c) { c.frame.MdiArea()->cascadeSubWindows(); },
         [](const CommandContext& c) { return !c.frame.MdiArea()->subWindowList().isEmpty(); }});
    RegisterCommand(ID_WINDOW_TILE, {[](CommandContext& c) { c.frame.MdiArea()->tileSubWindows(); },
                                     [](const CommandContext& c) {
                                         return !c.frame.MdiArea()->subWindowList().isEmpty();
                                     }});
    RegisterCommand(ID_APP_ABOUT, {[](CommandContext& c) {
                                       CAboutDlg about(&c.frame, c.frame.StartDir());
                                       about.exec();
                                   },
                                   {}});
    RegisterCommand(ID_HELP, {[](CommandContext& c) { c.frame.ShowHelp(); }, {}});
    // The argument is a direction: 1 goes to the next pane, -1 to the previous one.
    RegisterCommand(ID_NEXT_PANE, {[](CommandContext& c) {
                                       if (CSplitterFrame* f = c.frame.ActiveFrame())
                                           f->FocusPane(1);
                                   },
                                   {}});
    RegisterCommand(ID_PREV_PANE, {[](CommandContext& c) {
                                       if (CSplitterFrame* f = c.frame.ActiveFrame())
                                           f->FocusPane(-1);
                                   },
                                   {}});
    RegisterCommand(ID_OVERWRITE, {[](CommandContext& c) { c.frame.ToggleOverwrite(); }, {}});
    // The check mark is read from the frame on each query, so no copy of the state here can fall
    // out of step with it.
    RegisterCommandCheck(ID_OVERWRITE, [](const CommandContext& c) { return c.frame.Overwrite(); });
    for (int id : {int(ID_VIEW_TOOLBAR), int(ID_VIEW_SIZINGBAR), int(ID_VIEW_PALETTE)}) {
        // One pair of lambdas serves the three bars. The id is copied into each, as the loop
        // variable is gone when the command runs.
        RegisterCommand(id, {[id](CommandContext& c) { c.frame.ToggleBar(id); }, {}});
        RegisterCommandCheck(id, [id](const CommandContext& c) { return c.frame.BarVisible(id); });
    }
    // False selects the short form of the toolbar and true the long one.
    RegisterCommand(ID_TOOLBAR_SHORT,
                    {[](CommandContext& c) { c.frame.SetToolbarForm(false); }, {}});
    RegisterCommand(ID_TOOLBAR_LONG, {[](CommandContext& c) { c.frame.SetToolbarForm(true); }, {}});

    // Sizing of the active workbook's data grid; the view stays where it is
    // and the editor follows its cell.
    RegisterCommand(ID_SIZE_RESTORE_GRID,
                    {[](CommandContext& c) {
                         // Tested here as well as in the condition, so that running the command
                         // without asking the condition first cannot use a null view.
                         if (!c.view) return;
                         // The resize callback is given just the grid, so the text width that
                         // restoring needs is fetched from the view beforehand.
                         const TextWidth width = c.view->CellTextWidth();
                         c.view->ResizeDataGrid([&](Grid& g) { RestoreDataGridSize(g, width); });
                     },
                     [](const CommandContext& c) { return c.view != nullptr; }});
    // Commands that need nothing but the grid share one handler through this table; a new one
    // takes just a row with its id and a function on Grid. A null function is allowed.
    const std::pair<int, void (*)(Grid&)> sizing[] = {
        {ID_SIZE_GRID_WIDER, &IncreaseDataGridWidth},
        {ID_SIZE_GRID_TALLER, &IncreaseDataGridHeight},
        {ID_SIZE_UNUSED, nullptr}};
    // The lambdas capture copies by name: clang 14 cannot capture a structured binding.
    for (auto [id, action] : sizing)
        RegisterCommand(id, {[action = action](CommandContext& c) {
                                 if (!c.view) return;
                                 c.view->ResizeDataGrid([action](Grid& g) {
                                     // For the null row the callback leaves the grid as it is,
                                     // though the call still goes through ResizeDataGrid.
                                     if (action) action(g);
                                 });
                             },
                             [](const CommandContext& c) { return c.view != nullptr; }});
    // The tool palette's buttons do nothing.
    for (int id = ID_TOOL_FIRST; id <= ID_TOOL_LAST; ++id)
        RegisterCommand(id, {[](CommandContext&) {}, {}});
}

} // namespace tavo::app
