/*
 * Runs the Indicators menu commands and keeps the setting for the decimals of results. The three
 * library commands differ only in the file name they pass on: the catalogue dialog loads an entry,
 * which then starts an input dialog on the active workbook. The decimals are set for the running
 * program and stored under one settings key, from which LoadResultDecimalsSetting() restores them.
 */
#include "app/engine/CIndicatorInputDialog.h"
#include "app/engine/CIndicatorsDialog.h"
#include "app/engine/IndicatorPicks.h"
#include "app/shell/AppCommands.h"
#include "app/shell/CMainFrame.h"
#include "app/shell/QtMessages.h"
#include "engine/ColumnSeries.h"

#include <QInputDialog>
#include <QSettings>
#include <QStringList>

namespace tavo::app {

namespace {

// Indicators, TaVO or user library: the catalogue, then the input dialog
// for the active workbook.
void ChooseIndicator(CommandContext& c, const char* fileName) {
    if (!c.view) return;
    // The pick router asks the frame which workbook is active, so it needs the frame before an
    // input dialog can wait for clicks.
    IndicatorPicks().SetFrame(&c.frame);
    const auto path = IndicatorLibrary::PathIn(c.frame.StartDir(), fileName);
    CIndicatorsDialog dialog(path, AppMessages(), &c.frame);
    // A library that did not open has already given its message, so the dialog is not run.
    if (!dialog.Loaded() || dialog.exec() != QDialog::Accepted) return;
    CIndicatorInputDialog::Begin(c.frame, *c.view, dialog.Entry());
}

bool WorkbookActive(const CommandContext& c) {
    return c.view != nullptr;
}

// Shared by the command that writes the setting and the function that loads it; both must use the
// same key.
constexpr const char* kDecimalsKey = "results/decimals";

// Indicators > Decimals of results..: 0 to 9 decimals, or the shortest text
// that reads back to the same float; kept in the user's settings.
void ChooseResultDecimals(CommandContext& c) {
    QStringList items;
    for (int d = 0; d <= 9; ++d)
        items << QString::number(d);
    items << "full (the shortest text that reads back to the same float)";
    const int current = ResultDecimals();
    // Items 0 to 9 stand at the position equal to their number of decimals, so 4 decimals selects
    // item 4. The shortest form takes position 10, and the same mapping is read backwards after
    // the choice.
    const int index = current == kShortestDecimals ? 10 : current;
    bool ok = false;
    const QString chosen = QInputDialog::getItem(
        &c.frame, "Decimals of results",
        "Decimals of the result columns of indicators and operations:", items, index, false, &ok);
    if (!ok) return;
    const int decimals = items.indexOf(chosen) == 10 ? kShortestDecimals : chosen.toInt();
    SetResultDecimals(decimals);
    QSettings("Tavoscope", "tavo")
        .setValue(kDecimalsKey, QString::fromStdString(ResultDecimalsWord(decimals)));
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
    // The decimals belong to the program and not to a workbook, so this command is registered
    // without the WorkbookActive condition.
    RegisterCommand(ID_INDICATOR_DECIMALS, {ChooseResultDecimals, {}});
}

void LoadResultDecimalsSetting() {
    const QString word = QSettings("Tavoscope", "tavo").value(kDecimalsKey).toString();
    // A word that does not parse as a setting gives the default number of decimals.
    SetResultDecimals(ParseResultDecimals(word.toStdString()).value_or(kDefaultResultDecimals));
}

} // namespace tavo::app
