#pragma once
// The steps that made a workbook, in order, as tavo-batch step words: the
// open, each indicator and operation run, each Edit, Row and Column command
// and each typed cell. Written out, a recipe is a tavo-batch step list that
// rebuilds the workbook from the same input (or from next month's file).

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace tavo {

using RecipeStep = std::vector<std::string>; // the step name, then its words

// A step read back from a recipe text, with the line it came from.
struct RecipeLine {
    std::int32_t line = 0;
    RecipeStep words;
};

class Recipe {
public:
    const std::vector<RecipeStep>& Steps() const { return steps_; }
    bool Empty() const { return steps_.empty(); }
    void Clear() { steps_.clear(); }
    void Add(RecipeStep step);
    std::size_t Size() const { return steps_.size(); }
    // Drops the steps from `size` on (an undone change takes its steps).
    void Truncate(std::size_t size) {
        if (size < steps_.size()) steps_.resize(size);
    }
    // Starts the recipe again from an open step.
    void Restart(RecipeStep openStep);

    // The text of a recipe file: a comment header, then one step per line.
    // Paths of open steps that lie under baseDir are written relative to it.
    std::string Text(const std::filesystem::path& baseDir) const;

    // Reads a recipe text. Blank lines and comments ('#' to the end of the
    // line, outside quotes) are skipped. False with a message naming the
    // line when a quote is left open or an escape is bad.
    static bool Parse(std::string_view text, std::vector<RecipeLine>& out, std::string& error);

    // One word as written in a recipe line: bare when it is plain, else in
    // double quotes with backslash escapes.
    static std::string QuoteWord(std::string_view word);

private:
    std::vector<RecipeStep> steps_;
};

// Whole numbers and floats as recipe words; a float's text reads back to
// the same float.
std::string RecipeNumber(long value);
std::string RecipeFloat(float value);

} // namespace tavo
