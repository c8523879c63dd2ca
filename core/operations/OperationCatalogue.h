#pragma once
// The Operations menu as one table: what each command sets up (keyword,
// inputs and their labels, output label, at most one value) and the
// dispatch of a keyword to its algorithm.

#include "operations/OperationRun.h"

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace tavo {

class Messages;

struct OperationRow {
    std::int32_t command; // the menu command (its text is in the command table)
    std::string_view keyword;
    std::int16_t inputCount; // 1 or 2
    std::array<std::string_view, 2> inputLabels;
    bool hasOutput = true; // statistics writes a new workbook instead
    std::string_view outputLabel = {};
    bool hasValue = false;
    std::string_view valueName = {};
    float value = 0;
    // Whole-series fits and statistics look ahead; the rest read rows
    // 0..i for row i.
    Horizon horizon = Horizon::kPastOnly;
};

// The menu's commands in menu order.
std::span<const OperationRow> OperationCatalogue();
const OperationRow* FindOperation(std::int32_t command);
const OperationRow* FindOperation(std::string_view keyword);

// The messages of the error codes 1, 2 and 3.
inline constexpr const char* kOperationFailedMessage =
    "Error - Operator not implemented or an error was encountered.";
inline constexpr const char* kOperationTooLargeMessage =
    "Error - Parameters incorrect.  Should be less than the number of data rows loaded.";
inline constexpr const char* kOperationTooSmallMessage =
    "Error - Parameters incorrect.  Should be greater than zero.";

struct OperationDispatchRow {
    std::string_view keyword;
    OperationAlgorithm run;
};

// The keywords in the order they are compared.
std::span<const OperationDispatchRow> OperationDispatchTable();

// Calls the operation of the run's keyword (error stays 1 for an unknown
// keyword), then shows the message of error 1, 2 or 3. True on success.
bool DispatchOperation(OperationRun& run, Messages& messages);

} // namespace tavo
