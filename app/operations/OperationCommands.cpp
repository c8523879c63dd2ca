/*
 * Makes a command of each operation in the catalogue, which opens its Input dialog on the active
 * grid view and is enabled only while there is one.
 */
#include "app/operations/COperationInputDialog.h"
#include "app/shell/AppCommands.h"
#include "app/shell/CMainFrame.h"

namespace tavo::app {

void RegisterOperationCommands() {
    // The handlers keep references to the rows, so the catalogue must outlive them.
    for (const OperationRow& row : OperationCatalogue())
        RegisterCommand(row.command, {[&row](CommandContext& c) {
                                          if (c.view)
                                              COperationInputDialog::Begin(c.frame, *c.view, row);
                                      },
                                      [](const CommandContext& c) { return c.view != nullptr; }});
}

} // namespace tavo::app
