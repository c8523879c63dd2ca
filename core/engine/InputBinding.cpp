/*
 * Holds the one input binding that dialogs share and the rules that fill it. A label first
 * suggests a column by its opening characters; a pick then overwrites the slot through BindSlot,
 * and FirstSlotToBind names the slot to fill next. Callers count slots from 1, the array from 0.
 */
#include "engine/InputBinding.h"

#include <algorithm>
#include <limits>

namespace tavo {

std::int16_t activeInputSlot = 0;

InputBinding& ProgramInputBinding() {
    static InputBinding binding;
    return binding;
}

namespace {

constexpr int kNoRole = -1;
constexpr int kUserLabel = -2;

struct LabelRule {
    std::string_view prefixes[3];
    std::size_t compared;
    int role;
};

// Compared in this order; the first match decides.
constexpr LabelRule kLabelRules[] = {
    {{"high", "High", "HIGH"}, 4, kRoleHigh},  {{"low", "Low", "LOW"}, 3, kRoleLow},
    {{"clos", "Clos", "CLOS"}, 4, kRoleClose}, {{"vol", "Vol", "VOL"}, 3, kRoleVol},
    {{"openi", "Openi", ""}, 5, kRoleOi},      {{"OPEN", "Open", "open"}, 4, kRoleOpen},
    {{"date", "Date", "DATE"}, 4, kRoleDate},  {{"user", "User", "USER"}, 4, kUserLabel},
};

} // namespace

std::int16_t BoundColumnForLabel(std::string_view label, const ColumnRoles& roles) {
    for (const LabelRule& rule : kLabelRules) {
        for (std::string_view prefix : rule.prefixes) {
            // The empty test matters for an empty label, which would otherwise equal the blank
            // third prefix of "openi" and take kRoleOi. A label shorter than its prefix, such as
            // "hi", matches nothing.
            if (prefix.empty() || label.substr(0, rule.compared) != prefix) continue;
            if (rule.role == kUserLabel) return 0;
            return static_cast<std::int16_t>(roles[static_cast<std::size_t>(rule.role)] + 1);
        }
    }
    return static_cast<std::int16_t>(kNoRole);
}

bool BindingReadsLookAhead(const Workbook& workbook, const InputBinding& binding, int inputs) {
    for (int k = 1; k <= inputs && k <= kInputSlots; ++k)
        if (workbook.data.ColumnLooksAhead(binding.slots[static_cast<std::size_t>(k - 1)].column))
            return true;
    return false;
}

// Columns 3, 0, 7 with three inputs give slot 2; once all are bound the answer is 1, so a further
// pick replaces slot 1.
int FirstSlotToBind(const InputBinding& binding, int inputs) {
    if (binding.slots[0].column > 0 && inputs > 1)
        for (int s = 2; s <= inputs && s <= kInputSlots; ++s)
            if (binding.slots[static_cast<std::size_t>(s - 1)].column <= 0) return s;
    return 1;
}

void BindSlot(InputBinding& binding, int s, std::int32_t column, const std::string& label) {
    InputSlot& slot = binding.slots[static_cast<std::size_t>(s - 1)];
    // Clamped before narrowing: 40000 is stored as 32767, and a negative column as 0, which is
    // unbound.
    slot.column = static_cast<std::int16_t>(
        std::clamp<std::int32_t>(column, 0, std::numeric_limits<std::int16_t>::max()));
    slot.label = label;
}

} // namespace tavo
