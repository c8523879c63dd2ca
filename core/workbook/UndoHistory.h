#pragma once
// The last changes of a workbook, for Undo and Redo: each change keeps what
// it replaced (a journal of each grid, see GridJournal) and the workbook's
// bookkeeping before and after it. Never a copy of the whole workbook.

#include "workbook/GridJournal.h"
#include "workbook/Recipe.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>

namespace tavo {

class Workbook;

// The view's bookkeeping a change may alter.
struct WorkbookMarks {
    std::int32_t rowCount = 0, lastUsedColumn = 0, columnCount = 0;
    std::array<std::int16_t, 8> roles{};
    bool cellsChanged = false;
    std::int32_t row = 1, col = 1;
    std::int32_t selStartRow = 1, selEndRow = 1, selStartCol = 1, selEndCol = 1;
};

class UndoHistory {
public:
    static constexpr std::size_t kDepth = 50;
    // What all kept changes, undone ones too, may hold together, by what
    // they really keep; the oldest go first, then the farthest redo.
    static constexpr std::size_t kByteLimit = std::size_t{1} << 30;

    bool CanUndo() const { return !undo_.empty(); }
    bool CanRedo() const { return !redo_.empty(); }
    std::size_t UndoCount() const { return undo_.size(); }
    std::size_t Bytes() const;

    // A change begins: from now on both grids record what it replaces.
    // Changes nest: only the outermost one counts.
    void Begin(Workbook& workbook, std::string name);
    // The change ended: it is kept when it changed anything.
    void End(Workbook& workbook);
    // The change failed or was cancelled part way: what it did is taken
    // back at once and nothing is kept (an inner change leaves that to the
    // outer one).
    void Abort(Workbook& workbook);
    bool Open() const { return depth_ > 0; }

    bool Undo(Workbook& workbook);
    bool Redo(Workbook& workbook);

private:
    struct Entry {
        std::string name;
        GridJournal data, header;
        WorkbookMarks before, after;
        // The recipe steps the change recorded, after the first recipeAt.
        std::size_t recipeAt = 0;
        std::vector<RecipeStep> steps;
        std::size_t Bytes() const;
    };
    static WorkbookMarks Mark(const Workbook& workbook);
    static void Restore(Workbook& workbook, const WorkbookMarks& marks);
    // Takes an entry back, recording the replay into the returned entry.
    static std::unique_ptr<Entry> Replay(Workbook& workbook, Entry& entry, bool undo);
    void Trim();

    std::deque<std::unique_ptr<Entry>> undo_, redo_;
    std::unique_ptr<Entry> open_;
    int depth_ = 0;
};

// Begins a change for its lifetime; a change not marked kept is aborted.
class ChangeScope {
public:
    ChangeScope(Workbook& workbook, std::string name);
    ~ChangeScope();
    void Keep() { keep_ = true; }
    ChangeScope(const ChangeScope&) = delete;
    ChangeScope& operator=(const ChangeScope&) = delete;

private:
    Workbook& workbook_;
    bool keep_ = false;
};

} // namespace tavo
