#pragma once
// An Edit, Row or Column command as one change of its workbook: it can be
// undone and redone, and the workbook's recipe records it with its
// selection and answers as the tavo-batch step that repeats it.

#include "editing/EditCommands.h"
#include "support/AnswerNotes.h"

namespace tavo {

EditOutcome RunEditCommand(const EditCommandRow& command, Workbook& workbook,
                           const EditSelection& selection, EditServices& services);

// The tavo-batch words of a command run: "edit NAME --rows A-B --cols C-D"
// and the Fill dialog's answer for the fill commands.
RecipeStep EditStepOf(const EditCommandRow& command, const EditSelection& selection,
                      const FillSettings* fill);

} // namespace tavo
