#pragma once
// The question before a workbook with unsaved changes is closed, or before
// the program ends with such workbooks open.

#include "support/Messages.h"
#include "workbook/Workbook.h"

#include <functional>
#include <span>
#include <string>

namespace tavo {

// "Save changes to TITLE?"
std::string SaveChangesQuestion(const Workbook& workbook);

// Saves a workbook as its Save command would (or, for a type that has no
// Save, as a Save As); true when the file was written.
using SaveWorkbookFunction = std::function<bool(Workbook&)>;

// Before closing one workbook: unchanged ones close without a word; a
// changed one asks Save / Discard / Cancel (Save answers Yes, Discard No).
// True when the workbook may close: it was unchanged, it was saved, or its
// changes were discarded.
bool ConfirmClose(Workbook& workbook, Messages& messages, const SaveWorkbookFunction& save);

// Before the program ends: asks once for every changed workbook, in order,
// and stops at the first Cancel or failed Save (then false: the program
// goes on, every workbook open, the discarded ones still changed). True
// when the program may end; its windows then close without asking again.
// Before each question, showing (when set) is told which workbook it is
// about, so that its window can come to the front.
bool ConfirmQuit(std::span<Workbook* const> workbooks, Messages& messages,
                 const SaveWorkbookFunction& save,
                 const std::function<void(Workbook&)>& showing = {});

} // namespace tavo
