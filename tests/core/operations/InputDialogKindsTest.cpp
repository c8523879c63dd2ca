// The indicator's and the operation's Input dialogs are one logic: what
// tells them apart is their kind, row by row here on the same inputs.

#include "core/engine/EngineTestSupport.h"
#include "engine/IndicatorDialogs.h"
#include "operations/OperationDialogs.h"
#include "support/RecordingMessages.h"

#include <gtest/gtest.h>

namespace tavo {
namespace {

using testing::FillWorkbook;

struct KindCase {
    const char* name;
    const InputDialogKind* kind;
    const char* unboundLabel;     // slot 1 before any pick (its label is "user")
    const char* negativeHint;     // OK with -3 in the value box; nullptr: accepted
    const char* aheadWarning;     // with a keyword whose result looks ahead
    const char* noParameterValue; // the first value box without any parameter
    bool noParameterRowShown;
};

void PrintTo(const KindCase& c, std::ostream* os) {
    *os << c.name;
}

class InputDialogKinds : public ::testing::TestWithParam<KindCase> {
protected:
    void SetUp() override {
        FillWorkbook(wb, {"close", "B"},
                     {std::vector<std::string>(30, "1"), std::vector<std::string>(30, "2")}, 30);
    }
    InputDialogLogic& Open(InputDialogSubject subject) {
        binding = InputBinding{};
        binding.inputCount = static_cast<std::int16_t>(subject.inputLabels.size());
        dialog = std::make_unique<InputDialogLogic>(wb, *GetParam().kind, std::move(subject),
                                                    messages, binding, slot);
        dialog->Initialise();
        return *dialog;
    }
    static InputDialogSubject Subject(std::vector<float> parameters, bool looksAhead = false) {
        InputDialogSubject s;
        s.keyword = "sma";
        s.inputLabels = {"user"};
        for (std::size_t k = 0; k < parameters.size(); ++k)
            s.parameterNames.push_back("period");
        s.parameterDefaults = std::move(parameters);
        s.looksAhead = looksAhead;
        return s;
    }

    Workbook wb;
    RecordingMessages messages;
    InputBinding binding;
    std::int16_t slot = 0;
    std::unique_ptr<InputDialogLogic> dialog;
};

TEST_P(InputDialogKinds, DifferOnlyAsTheirKindSays) {
    const KindCase& c = GetParam();
    auto& d = Open(Subject({5}));
    EXPECT_EQ(d.Hint(), c.kind->hint);
    EXPECT_EQ(d.SlotLabel(1), c.unboundLabel);
    EXPECT_EQ(d.SlotColumnText(1), "?");

    // A failed check, then the pick it asked for: the dialog's own hint
    // comes back in both.
    EXPECT_FALSE(d.Ok());
    EXPECT_EQ(d.Hint(), InputUndefinedMessage(1));
    d.PickColumn(2, "B", 30);
    EXPECT_EQ(d.SlotLabel(1), "B");
    EXPECT_EQ(d.Hint(), c.kind->hint);

    d.ParameterText(1) = "-3";
    if (c.negativeHint) {
        EXPECT_FALSE(d.Ok());
        EXPECT_EQ(d.Hint(), c.negativeHint);
    } else {
        EXPECT_TRUE(d.Ok());
        EXPECT_EQ(binding.parameters[0], -3.0f);
    }

    EXPECT_EQ(Open(Subject({5}, true)).LookAheadWarning(), c.aheadWarning);
    wb.data.SetColumnLooksAhead(2, true);
    Open(Subject({5})).PickColumn(2, "B", 30);
    EXPECT_EQ(dialog->LookAheadWarning(), *c.aheadWarning ? LookAheadInputWarning(1, "B") : "");

    auto& none = Open(Subject({}));
    EXPECT_EQ(none.ParameterCount(), 0);
    EXPECT_EQ(none.ParameterShown(1), c.noParameterRowShown);
    EXPECT_FALSE(none.ParameterEnabled(1));
    EXPECT_EQ(none.ParameterText(1), c.noParameterValue);
}

INSTANTIATE_TEST_SUITE_P(BothDialogs, InputDialogKinds,
                         ::testing::Values(KindCase{"Indicator", &kIndicatorInputKind, "user",
                                                    "Error - Negative parameter 1 not accepted.",
                                                    kLookAheadEntryWarning, "", false},
                                           // The operation checks its own value when it runs.
                                           KindCase{"Operation", &kOperationInputKind, "undefined",
                                                    nullptr, "", "none", true}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(ColumnOfBoxText, ReadsTheLeadingDigitsOfNineteenCharacters) {
    EXPECT_EQ(ColumnOfBoxText("12"), 12);
    EXPECT_EQ(ColumnOfBoxText("7 and text"), 7);
    EXPECT_EQ(ColumnOfBoxText("0"), 0);
    EXPECT_EQ(ColumnOfBoxText("?"), -1);
    EXPECT_EQ(ColumnOfBoxText(""), -1);
    EXPECT_EQ(ColumnOfBoxText(" 3"), -1);
    EXPECT_EQ(ColumnOfBoxText("0000000000000000003"), 3);
    EXPECT_EQ(ColumnOfBoxText("00000000000000000003"), 0); // the 20th is not read
    EXPECT_EQ(ColumnOfBoxText("9999999999999999999"), 1 << 20);
}

} // namespace
} // namespace tavo
