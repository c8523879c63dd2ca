#pragma once
// What the three indicator dialogs do, without a window: the Indicators
// dialog (the library's catalogue), the modeless Indicator Input dialog
// (input columns and parameters) and the modal Indicator Output dialog
// (output labels). The Qt dialogs only show these and pass clicks on.

#include "engine/IndicatorLibrary.h"
#include "engine/InputBinding.h"
#include "engine/InputDialogLogic.h"
#include "engine/OutputDialogLogic.h"
#include "workbook/Workbook.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

namespace tavo {

class Messages;

inline constexpr const char* kIndicatorsCaption = "Indicators";
inline constexpr const char* kIndicatorsPrompt = "Click to select an indicator from the library.";
inline constexpr const char* kIndicatorInputCaption = "Indicator Input";
inline constexpr const char* kIndicatorInputHint =
    "To select a column as input, first click the input radial button above, then click on any "
    "cell of the desired data column.";
inline constexpr const char* kIndicatorOutputCaption = "Indicator Output";
inline constexpr const char* kIndicatorOutputHint =
    "Rename the output column label, or accept and click OK.";

// The warning of an Input dialog whose indicator looks ahead.
inline constexpr const char* kLookAheadEntryWarning =
    "Warning - This indicator looks ahead: row i of its result uses rows after i.";

inline constexpr InputDialogKind kIndicatorInputKind = {
    .caption = kIndicatorInputCaption,
    .keywordLabel = "Indicator Selected",
    .hint = kIndicatorInputHint,
    .parameterRows = 5,
    .noParameterText = nullptr,
    .unboundShowsUndefined = false,
    .checksParameters = true,
    .keywordLooksAheadWarning = kLookAheadEntryWarning,
};

// The keyword of a catalogue line, as the library entry of the line has it
// (its first word, ended by a blank, a tab or a '-' after the first
// character).
std::string_view CatalogueKeyword(std::string_view line);

// The Indicators dialog.
class IndicatorsDialogLogic {
public:
    IndicatorsDialogLogic(std::filesystem::path libraryPath, Messages& messages)
        : path_(std::move(libraryPath)), messages_(messages) {}

    // The window is being created: loads the catalogue. False (after the
    // message) when the library cannot be opened; the dialog is not shown.
    bool Create();
    const IndicatorCatalogue& Catalogue() const { return catalogue_; }

    // A library without a single entry: the dialog says so in place of
    // its prompt and offers no OK.
    bool Empty() const { return catalogue_.empty(); }
    std::string EmptyText() const;

    std::int32_t ChosenIndex() const { return chosen_; }
    void SelectionChanged(std::int32_t index) {
        if (index >= 0) chosen_ = index;
    }
    // OK: loads the chosen entry. False (after a message) when the file has
    // gone or the entry cannot be used; the dialog then ends as if
    // cancelled.
    bool Ok(LibraryEntry& entry);

private:
    std::filesystem::path path_;
    Messages& messages_;
    IndicatorCatalogue catalogue_;
    std::int32_t chosen_ = 0;
};

// After the Indicators dialog ended with OK: binds the entry's inputs to the
// workbook's role columns by their labels.
void BeginIndicatorInput(const Workbook& workbook, const LibraryEntry& entry,
                         InputBinding& binding);

// The Indicator Input dialog: up to five parameters, each checked at OK.
class IndicatorInputDialogLogic : public InputDialogLogic {
public:
    static constexpr int kParameterRows = kIndicatorInputKind.parameterRows;

    IndicatorInputDialogLogic(Workbook& workbook, LibraryEntry entry, Messages& messages,
                              InputBinding& binding = ProgramInputBinding(),
                              std::int16_t& activeSlot = activeInputSlot);

    const LibraryEntry& Entry() const { return entry_; }

private:
    LibraryEntry entry_;
};

// The Indicator Output dialog.
class IndicatorOutputDialogLogic : public OutputDialogLogic {
public:
    IndicatorOutputDialogLogic(const Workbook& workbook, const LibraryEntry& entry,
                               std::int16_t outputStartColumn)
        : OutputDialogLogic(workbook, kIndicatorOutputCaption, kIndicatorOutputHint,
                            entry.outputLabels, outputStartColumn) {}
};

} // namespace tavo
