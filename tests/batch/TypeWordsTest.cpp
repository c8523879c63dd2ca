// The TYPE words tavo-batch's help and its bash completion offer are the
// table of file types' own: every type that is read, listed or written is
// named where its step is, and nothing else is.

#include "batch/Batch.h"
#include "batch/Help.h"
#include "formats/FileTypes.h"

#include <fstream>
#include <gtest/gtest.h>
#include <set>
#include <sstream>
#include <string>

namespace tavo::batch {
namespace {

using Words = std::set<std::string>;

// The lower-case words of a text.
Words WordsOf(std::string_view text) {
    Words out;
    std::string word;
    for (char c : std::string(text) + " ") {
        if (c >= 'a' && c <= 'z') {
            word += c;
        } else if (!word.empty()) {
            out.insert(word);
            word.clear();
        }
    }
    return out;
}

// The table's TYPE words of the rows that pass.
template <class Keep> Words TypeWords(Keep keep) {
    Words out;
    for (const FileTypeInfo& t : FileTypes())
        if (!t.batchName.empty() && keep(t)) out.insert(std::string(t.batchName));
    return out;
}

const Words kWritten = TypeWords([](const FileTypeInfo& t) { return t.writer != nullptr; });
const Words kFiles = TypeWords([](const FileTypeInfo& t) { return t.reader && !t.browsed; });
const Words kDirectories = TypeWords([](const FileTypeInfo& t) { return t.browsed; });

// Whether every word of want is among the words of text.
::testing::AssertionResult Names(std::string_view text, const Words& want) {
    const Words have = WordsOf(text);
    for (const std::string& w : want)
        if (!have.count(w)) return ::testing::AssertionFailure() << "no " << w << " in: " << text;
    return ::testing::AssertionSuccess();
}

std::string_view Summary(std::string_view step) {
    for (const StepRow& row : StepTable())
        if (row.name == step) return row.summary;
    return {};
}

TEST(BatchTypeWords, TheHelpNamesEveryTypeOfTheTable) {
    EXPECT_TRUE(Names(Summary("open"), kFiles));
    EXPECT_TRUE(Names(Summary("open"), kDirectories));
    EXPECT_TRUE(Names(Summary("list"), kDirectories));
    EXPECT_TRUE(Names(Summary("save"), kWritten));
    int outType = 0;
    for (const GlobalOption& o : GlobalOptions()) {
        if (o.name != "--out-type") continue;
        ++outType;
        EXPECT_TRUE(Names(o.meaning, kWritten));
    }
    EXPECT_EQ(outType, 1);
}

// The words of a completion's "compgen -W" list in the case branch that
// starts with the label.
Words CompletionWords(const std::string& script, std::string_view label) {
    const std::size_t at = script.find(std::string(label) + ")");
    if (at == std::string::npos) return {};
    const std::size_t open = script.find("compgen -W \"", at);
    const std::size_t from = open + 12;
    return WordsOf(std::string_view(script).substr(from, script.find('"', from) - from));
}

TEST(BatchTypeWords, TheCompletionOffersTheTypesOfTheTable) {
    std::ifstream in(TAVO_SOURCE_DIR "/data/linux/tavo-batch.bash-completion");
    ASSERT_TRUE(in);
    std::stringstream s;
    s << in.rdbuf();
    const std::string script = s.str();
    Words opened = kFiles;
    opened.insert(kDirectories.begin(), kDirectories.end());
    EXPECT_EQ(CompletionWords(script, "open"), opened);
    EXPECT_EQ(CompletionWords(script, "list"), kDirectories);
    EXPECT_EQ(CompletionWords(script, "save | export-split"), kWritten);
    EXPECT_EQ(CompletionWords(script, "--out-type"), kWritten);
}

} // namespace
} // namespace tavo::batch
