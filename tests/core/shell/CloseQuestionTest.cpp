// The save question before a changed workbook closes or the program ends.

#include "shell/CloseQuestion.h"

#include "support/RecordingMessages.h"

#include <gtest/gtest.h>

using namespace tavo;

namespace {

// A new workbook with its initial grid counts as unchanged. The cell is therefore set after
// InitialUpdate, directly in the grid, and that alone makes the workbook ask.
std::unique_ptr<Workbook> Book(const std::string& title, bool changed) {
    auto wb = std::make_unique<Workbook>();
    wb->title = title;
    wb->InitialUpdate(nullptr);
    if (changed) wb->data.SetCell(1, 1, "7");
    return wb;
}

// The answers are the script for the message box, saveWorks is what the save callback returns, and
// saves is how often that callback must be called.
struct CloseCase {
    const char* name;
    bool changed;
    std::vector<Answer> answers;
    bool saveWorks;
    bool mayClose;
    int saves;
};

class CloseQuestion : public ::testing::TestWithParam<CloseCase> {};

TEST_P(CloseQuestion, AsksOnlyAboutChangesAndFollowsTheAnswer) {
    const CloseCase& c = GetParam();
    auto wb = Book("IBM(MetaStock)", c.changed);
    RecordingMessages m;
    m.script.assign(c.answers.begin(), c.answers.end());
    int saves = 0;
    // The callback behaves like a real save: it marks the workbook as saved only when it succeeds.
    // Its result decides after a Yes, so a failed or cancelled save keeps the workbook open.
    const bool mayClose = ConfirmClose(*wb, m, [&](Workbook& saved) {
        EXPECT_EQ(&saved, wb.get());
        ++saves;
        if (c.saveWorks) saved.MarkSaved();
        return c.saveWorks;
    });
    EXPECT_EQ(mayClose, c.mayClose);
    EXPECT_EQ(saves, c.saves);
    // An unchanged workbook closes without a message, so there is no entry to look at below.
    if (!c.changed) {
        EXPECT_TRUE(m.entries.empty());
        return;
    }
    ASSERT_EQ(m.entries.size(), 1u);
    EXPECT_EQ(m.entries[0].text, "Save changes to IBM(MetaStock)?");
    EXPECT_EQ(m.entries[0].buttons, Buttons::SaveDiscardCancel);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, CloseQuestion,
    ::testing::Values(CloseCase{"Unchanged", false, {}, true, true, 0},
                      CloseCase{"Save", true, {Answer::Yes}, true, true, 1},
                      CloseCase{"SaveCancelledOrFailed", true, {Answer::Yes}, false, false, 1},
                      CloseCase{"Discard", true, {Answer::No}, true, true, 0},
                      CloseCase{"Cancel", true, {Answer::Cancel}, true, false, 0}),
    [](const auto& row) { return std::string(row.param.name); });

// The typed text is still in the edit box and not yet in the grid. ConfirmClose has to write it to
// the cell before it looks for changes, or the edit would be lost without a question. The save
// callback may be empty, as a No does not call it.
TEST(CloseQuestion, AnEditStillInTheEditorCounts) {
    auto wb = Book("New File", false);
    wb->BoxTextChanged("12");
    RecordingMessages m;
    m.script = {Answer::No};
    EXPECT_TRUE(ConfirmClose(*wb, m, {}));
    EXPECT_EQ(m.Texts(), std::vector<std::string>{"Save changes to New File?"});
    EXPECT_EQ(wb->data.Cell(1, 1), "12"); // written before the question
}

// Of the four workbooks b is unchanged, so it is neither shown nor asked about. The others are
// brought to the front first, so the user sees which one the question means.
TEST(CloseQuestion, QuitAsksOncePerChangedWorkbookAndStopsAtCancel) {
    auto a = Book("a", true), b = Book("b", false), c = Book("c", true), d = Book("d", true);
    Workbook* books[] = {a.get(), b.get(), c.get(), d.get()};
    std::vector<std::string> shown, saved;
    // Reports success without marking the workbook as saved, so c and d still count as changed in
    // the second round below.
    auto save = [&](Workbook& wb) {
        saved.push_back(wb.title);
        return true;
    };
    auto showing = [&](Workbook& wb) { shown.push_back(wb.title); };

    RecordingMessages m;
    // The answers go to a, c and d in turn: a is discarded, the other two are saved.
    m.script = {Answer::No, Answer::Yes, Answer::Yes};
    EXPECT_TRUE(ConfirmQuit(books, m, save, showing));
    EXPECT_EQ(m.Texts(), (std::vector<std::string>{"Save changes to a?", "Save changes to c?",
                                                   "Save changes to d?"}));
    EXPECT_EQ(shown, (std::vector<std::string>{"a", "c", "d"}));
    EXPECT_EQ(saved, (std::vector<std::string>{"c", "d"}));

    // A Cancel ends the questions: the later workbooks are not asked about.
    RecordingMessages cancel;
    // The Cancel answers the question about c, so d is not reached and the quit is refused.
    cancel.script = {Answer::No, Answer::Cancel};
    shown.clear();
    saved.clear();
    EXPECT_FALSE(ConfirmQuit(books, cancel, save, showing));
    EXPECT_EQ(cancel.Texts(),
              (std::vector<std::string>{"Save changes to a?", "Save changes to c?"}));
    EXPECT_TRUE(saved.empty());
    EXPECT_TRUE(a->HasUnsavedChanges()); // discarded only if the program ends
}

} // namespace
