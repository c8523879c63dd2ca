#pragma once
// The one program-wide binding of input columns, parameters and output
// labels, shared by the indicator dialogs and the column operations and kept
// from one run to the next.

#include "workbook/Workbook.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace tavo {

inline constexpr int kInputSlots = 5;
inline constexpr int kOutputSlots = 3;

struct InputSlot {
    std::int16_t column = 0; // 0 or negative: not bound
    std::string label;
};

struct InputBinding {
    std::int16_t inputCount = 0;
    std::array<InputSlot, kInputSlots> slots; // slot s is slots[s - 1]
    std::int16_t outputStartColumn = 0;
    std::array<std::string, kOutputSlots> outputLabels;
    // P1 .. P6 as last accepted; those beyond an entry's parameter count
    // keep the values they held.
    std::array<float, 6> parameters = {0, 0, 0, 0, 0, 0};
};

InputBinding& ProgramInputBinding();

// The slot an input dialog makes active: the first unbound slot after
// slot 1 when slot 1 is bound, else slot 1 (`inputs` slots in use).
int FirstSlotToBind(const InputBinding& binding, int inputs);
// A column picked for slot s (1-based): the column (clamped to 16 bits)
// and its row-0 label.
void BindSlot(InputBinding& binding, int s, std::int32_t column, const std::string& label);

// Whether one of the first `inputs` bound columns looks ahead (a result
// read from it looks ahead too).
bool BindingReadsLookAhead(const Workbook& workbook, const InputBinding& binding, int inputs);

// The slot the next click on a data-grid cell binds: 1 .. 5 while the
// indicator input dialog waits for a column, -1 after it closed, 0 at start.
extern std::int16_t activeInputSlot;

// The column an input label binds to by its first characters: a role column
// + 1 (0 when the workbook lacks the role), 0 for "user" labels, -1 for
// anything else.
std::int16_t BoundColumnForLabel(std::string_view label, const ColumnRoles& roles);

} // namespace tavo
