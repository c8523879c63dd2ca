// The kind of a message by its first word: the icon its box shows.

#include "support/MessageKind.h"

#include <gtest/gtest.h>

using namespace tavo;

namespace {

// One message text and the kind expected for it.
struct KindCase {
    const char* text;
    MessageKind kind;
};

class MessageKindOf : public ::testing::TestWithParam<KindCase> {};

// The text is streamed into the assertion because the two compared values alone would not tell
// which message failed.
TEST_P(MessageKindOf, FollowsTheFirstWord) {
    EXPECT_EQ(KindOfMessage(GetParam().text), GetParam().kind) << GetParam().text;
}

// The word must match whole and in this case: "Error", "Error:" and "Error -" give Error, while
// "Errors were found" and "error - ..." give Information. Information is also the result for empty
// text and for any opening word other than the two.
INSTANTIATE_TEST_SUITE_P(
    Texts, MessageKindOf,
    ::testing::Values(
        KindCase{"Error - Master file corrupted.", MessageKind::Error},
        KindCase{"Error - Cannot open the selected file.", MessageKind::Error},
        KindCase{"Error: nLoadRows<1", MessageKind::Error}, KindCase{"Error", MessageKind::Error},
        KindCase{"Warning - Master file may contain errors.", MessageKind::Warning},
        KindCase{"Warning:  Not enough data rows.", MessageKind::Warning},
        KindCase{"Sorry - Unable to load the file.", MessageKind::Information},
        KindCase{"Total number of files =3", MessageKind::Information},
        KindCase{"Errors were found", MessageKind::Information},
        KindCase{"error - lower case is not the system's own", MessageKind::Information},
        KindCase{"If the directory was deleted, select 'File/Open..'", MessageKind::Information},
        KindCase{"", MessageKind::Information}));

} // namespace
