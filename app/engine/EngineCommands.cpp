#include "app/engine/CIndicatorInputDialog.h"
#include "app/engine/CIndicatorsDialog.h"
#include "app/engine/IndicatorPicks.h"
#include "app/shell/AppCommands.h"
#include "app/shell/CMainFrame.h"
#include "app/shell/QtMessages.h"

namespace tavo::app {

namespace {

// Indicators, TaVO or user library: the catalogue, then the input dialog
// for the active workbook.
void ChooseIndicator(CommandContext& c, const char* fileName) {
    if (!c.view) return;
    IndicatorPicks().SetFrame(&c.frame);
    const auto path = IndicatorLibrary::PathIn(c.frame.StartDir(), fileName);
    CIndicatorsDialog dialog(path, AppMessages(), &c.frame);
    if (!dialog.Loaded() || dialog.exec() != QDialog::Accepted) return;
    CIndicatorInputDialog::Begin(c.frame, *c.view, dialog.Entry());
}

bool WorkbookActive(const CommandContext& c) {
    return c.view != nullptr;
}

} // namespace

void RegisterEngineCommands() {
    RegisterCommand(
        ID_INDICATOR_TAVO,
        {[](CommandContext& c) { ChooseIndicator(c, kTavoLibraryName); }, WorkbookActive});
    RegisterCommand(
        ID_INDICATOR_USER,
        {[](CommandContext& c) { ChooseIndicator(c, kUserLibraryName); }, WorkbookActive});
    RegisterCommand(
        ID_INDICATOR_TALIB,
        {[](CommandContext& c) { ChooseIndicator(c, kTaLibLibraryName); }, WorkbookActive});
}

} // namespace tavo::app
