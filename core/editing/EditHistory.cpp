/*
 * Runs an edit command as one change that can be taken back, and records it in the workbook's
 * recipe. The user's answers and, for the fill commands, the fill settings go in as well, so that
 * the recipe holds what was chosen. Only a run that ends in Done and was not cancelled part way is
 * kept and recorded.
 */
#include "editing/EditHistory.h"

#include "support/Messages.h"
#include "support/Progress.h"

namespace tavo {

RecipeStep EditStepOf(const EditCommandRow& command, const EditSelection& s,
                      const FillSettings* fill) {
    // Gives "3" for a single row or column and "3-5" for several.
    auto range = [](std::int32_t a, std::int32_t b) {
        return a == b ? std::to_string(a) : std::to_string(a) + "-" + std::to_string(b);
    };
    RecipeStep step = {"edit",   std::string(command.name),  "--rows", range(s.startRow, s.endRow),
                       "--cols", range(s.startCol, s.endCol)};
    if (fill) {
        std::string f;
        switch (fill->kind) {
        case FillKind::Blanks:
            f = "blanks";
            break;
        case FillKind::Values:
            f = "values=" + fill->values;
            break;
        case FillKind::Strings:
            f = "strings=" + fill->strings;
            break;
        case FillKind::Sequence:
            f = "sequence=" + RecipeFloat(fill->start) + "," + RecipeFloat(fill->increment);
            break;
        }
        step.push_back("--fill");
        step.push_back(f);
    }
    return step;
}

EditOutcome RunEditCommand(const EditCommandRow& command, Workbook& workbook,
                           const EditSelection& selection, EditServices& services) {
    AnswerNotes notes(services.messages);
    EditServices noted(notes, services.clipboard, services.buffer, services.fill);
    // The constructor does not take the runner; without this copy the dialog would count as
    // accepted unseen.
    noted.showFillDialog = services.showFillDialog;
    // Must open before the command runs; a return ahead of Keep() leaves the change unkept.
    ChangeScope change(workbook, std::string(command.name));
    const EditOutcome outcome = command.run(workbook, selection, noted);
    // Cancelled in the progress box part way: the change is taken back.
    if (ProgressCancelled()) return EditOutcome::Cancelled;
    if (outcome != EditOutcome::Done) return outcome;
    change.Keep();
    // The copy commands change no cell but are recorded all the same: a
    // later paste needs what they copied.
    const bool fills = command.name == "fill-rows" || command.name == "fill-columns";
    // The answer step goes in ahead of the edit it belongs to; a command that asked nothing adds
    // none.
    if (notes.Asked() && !notes.Mode().empty()) workbook.recipe.Add({"answer", notes.Mode()});
    workbook.recipe.Add(EditStepOf(command, selection, fills ? &services.fill : nullptr));
    return outcome;
}

} // namespace tavo
