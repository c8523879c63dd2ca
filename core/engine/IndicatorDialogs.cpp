/*
 * Carries an indicator from the library list to its input dialog. Create loads the catalogue, Ok
 * reads the file again for the chosen entry, and BeginIndicatorInput binds that entry's inputs to
 * columns, which IndicatorInputDialogLogic then works on. Library failures reach the user through
 * Messages and the caller as false.
 */
#include "engine/IndicatorDialogs.h"

#include "engine/DispatchTable.h"
#include "support/Messages.h"

#include <algorithm>

namespace tavo {

bool IndicatorsDialogLogic::Create() {
    // A file without entries still loads as Ok, so Create returns true and Empty() tells the
    // dialog to show EmptyText().
    if (IndicatorLibrary::LoadCatalogue(path_, catalogue_) == LibraryResult::FileMissing) {
        messages_.Inform(kLibraryMissingMessage);
        return false;
    }
    chosen_ = 0;
    return true;
}

std::string_view CatalogueKeyword(std::string_view line) {
    std::size_t i = 0;
    // DisplayText pads before the first '-', so a line starting "-DI" arrives with blanks and a
    // tab in front of its keyword.
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
        ++i;
    // The first character always belongs to the keyword, as in an entry.
    std::size_t j = i < line.size() ? i + 1 : i;
    while (j < line.size() && line[j] != ' ' && line[j] != '\t' && line[j] != '-')
        ++j;
    return line.substr(i, j - i);
}

std::string IndicatorsDialogLogic::EmptyText() const {
    return "The library " + path_.filename().string() +
           " holds no indicator entries.  Add one indicator per line to the file, as in "
           "TAVO.LIB, and open the library again.";
}

// The caller's entry is written only on success; after a failure it stays as it was.
bool IndicatorsDialogLogic::Ok(LibraryEntry& entry) {
    LibraryEntry chosen;
    switch (IndicatorLibrary::LoadEntry(path_, chosen_, chosen)) {
    case LibraryResult::FileMissing:
        messages_.Inform(kLibraryMissingAtOkMessage);
        return false;
    case LibraryResult::NoSuchEntry:
        messages_.Inform(kLibraryEntryUnusableMessage);
        return false;
    case LibraryResult::Ok:
        break;
    }
    if (!chosen.Usable()) {
        messages_.Inform(kLibraryEntryUnusableMessage);
        return false;
    }
    // ParseEntry fills in neither library nor number, so both are set here, before the move.
    chosen.library = LibraryNameOfFile(path_.filename().string());
    chosen.number = chosen_;
    entry = std::move(chosen);
    return true;
}

void BeginIndicatorInput(const Workbook& workbook, const LibraryEntry& entry,
                         InputBinding& binding) {
    const std::size_t count = std::min<std::size_t>(entry.inputLabels.size(), kInputSlots);
    binding.inputCount = static_cast<std::int16_t>(count);
    for (std::size_t s = 0; s < count; ++s) {
        binding.slots[s].column = BoundColumnForLabel(entry.inputLabels[s], workbook.roles);
        binding.slots[s].label = entry.inputLabels[s];
    }
}

namespace {

InputDialogSubject SubjectOf(const LibraryEntry& entry) {
    return {.keyword = entry.keyword,
            .inputLabels = entry.inputLabels,
            .parameterNames = entry.parameterNames,
            .parameterDefaults = entry.parameterDefaults,
            .looksAhead = KeywordLooksAhead(entry.keyword)};
}

} // namespace

// The base is constructed before entry_, so SubjectOf still reads the whole entry; only then is it
// moved.
IndicatorInputDialogLogic::IndicatorInputDialogLogic(Workbook& workbook, LibraryEntry entry,
                                                     Messages& messages, InputBinding& binding,
                                                     std::int16_t& activeSlot)
    : InputDialogLogic(workbook, kIndicatorInputKind, SubjectOf(entry), messages, binding,
                       activeSlot),
      entry_(std::move(entry)) {}

} // namespace tavo
