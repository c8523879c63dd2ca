/*
 * Two constant tables describe the operations, and both are joined by keyword text alone. One
 * holds what a command sets up: inputs, labels, an optional value and whether the result looks
 * ahead. The other maps the same keywords to the algorithms. A caller finds a row by command or
 * keyword, fills an OperationRun from it, and passes the run to DispatchOperation, which calls the
 * algorithm and reports its error code.
 */
#include "operations/OperationCatalogue.h"

#include "operations/Operations.h"
#include "support/CommandIds.h"
#include "support/Messages.h"

namespace tavo {
namespace {

// Label for an input the user picks; nearly all rows share it.
constexpr std::string_view kUserSelect = "user select";

// Fields left out take the defaults of OperationRow: an output, no value, past rows only. Each
// keyword here must be spelled exactly as in kDispatch; a row without its counterpart there would
// still be set up, but its run would end with the error code it started with.
constexpr OperationRow kOperations[] = {
    {.command = ID_OP_ADD2,
     .keyword = "add2",
     .inputCount = 2,
     .inputLabels = {kUserSelect, kUserSelect},
     .outputLabel = "sum"},
    {.command = ID_OP_SUB2,
     .keyword = "subtract2",
     .inputCount = 2,
     .inputLabels = {kUserSelect, kUserSelect},
     .outputLabel = "subtract"},
    {.command = ID_OP_MUL2,
     .keyword = "multiply2",
     .inputCount = 2,
     .inputLabels = {kUserSelect, kUserSelect},
     .outputLabel = "mulitply"},
    {.command = ID_OP_DIV2,
     .keyword = "divide2",
     .inputCount = 2,
     .inputLabels = {kUserSelect, kUserSelect},
     .outputLabel = "divide"},
    {.command = ID_OP_ADDVALUE,
     .keyword = "add",
     .inputCount = 1,
     .inputLabels = {kUserSelect},
     .outputLabel = "sum",
     .hasValue = true,
     .valueName = "add",
     .value = 1.0f},
    {.command = ID_OP_SUBVALUE,
     .keyword = "subtract",
     .inputCount = 1,
     .inputLabels = {kUserSelect},
     .outputLabel = "subtract",
     .hasValue = true,
     .valueName = "subtract",
     .value = 1.0f},
    {.command = ID_OP_MULVALUE,
     .keyword = "multiply",
     .inputCount = 1,
     .inputLabels = {kUserSelect},
     .outputLabel = "multiply",
     .hasValue = true,
     .valueName = "multiply_by",
     .value = 1.0f},
    {.command = ID_OP_DIVVALUE,
     .keyword = "divide",
     .inputCount = 1,
     .inputLabels = {"divide"},
     .outputLabel = "divide",
     .hasValue = true,
     .valueName = "divide_by",
     .value = 1.0f},
    {.command = ID_OP_SQRT,
     .keyword = "squareroot",
     .inputCount = 1,
     .inputLabels = {kUserSelect},
     .outputLabel = "squareroot"},
    {.command = ID_OP_ABS,
     .keyword = "absolute",
     .inputCount = 1,
     .inputLabels = {kUserSelect},
     .outputLabel = "absolute"},
    {.command = ID_OP_STATISTICS,
     .keyword = "statistics",
     .inputCount = 1,
     .inputLabels = {kUserSelect},
     .hasOutput = false,
     .horizon = Horizon::kLooksAhead},
    {.command = ID_OP_DIFF,
     .keyword = "difference",
     .inputCount = 1,
     .inputLabels = {kUserSelect},
     .outputLabel = "difference",
     .hasValue = true,
     .valueName = "Period",
     .value = 1.0f},
    {.command = ID_OP_DIFFPERCENT,
     .keyword = "differpercent",
     .inputCount = 1,
     .inputLabels = {kUserSelect},
     .outputLabel = "differpercent",
     .hasValue = true,
     .valueName = "Period",
     .value = 1.0f},
    {.command = ID_OP_DIFFLOG,
     .keyword = "differlog",
     .inputCount = 1,
     .inputLabels = {kUserSelect},
     .outputLabel = "differlog",
     .hasValue = true,
     .valueName = "Period",
     .value = 1.0f},
    {.command = ID_OP_LEASTSQUARE,
     .keyword = "differleastsquare",
     .inputCount = 1,
     .inputLabels = {kUserSelect},
     .outputLabel = "differleastsq",
     .horizon = Horizon::kLooksAhead},
    {.command = ID_OP_OUTLIERS,
     .keyword = "outliers",
     .inputCount = 1,
     .inputLabels = {kUserSelect},
     .outputLabel = " ",
     .hasValue = true,
     .valueName = "StdDev",
     .value = 2.0f,
     .horizon = Horizon::kLooksAhead},
};

// Keywords are compared whole, so "add" never matches "add2" and the order of rows doesn't change
// which algorithm runs. A keyword must appear once only, since DispatchOperation calls every row
// that matches.
constexpr OperationDispatchRow kDispatch[] = {
    {"absolute", Absolute},
    {"squareroot", SquareRoot},
    {"subtract", SubtractValue},
    {"multiply", MultiplyValue},
    {"divide", DivideValue},
    {"add", AddValue},
    {"subtract2", Subtract2},
    {"multiply2", Multiply2},
    {"divide2", Divide2},
    {"add2", Add2},
    {"statistics", Statistics},
    {"outliers", Outliers},
    {"difference", Difference},
    {"differlog", DifferLog},
    {"differpercent", DifferPercent},
    {"differleastsquare", DifferLeastSquare},
};

} // namespace

// The span views static storage, so it and pointers to its rows stay valid for the whole run of
// the program.
std::span<const OperationRow> OperationCatalogue() {
    return kOperations;
}

// Returns null for a command outside the table, so callers must test the result before using it.
const OperationRow* FindOperation(std::int32_t command) {
    for (const OperationRow& row : kOperations)
        if (row.command == command) return &row;
    return nullptr;
}

// The comparison is exact, including case: "Add" finds nothing and gives null.
const OperationRow* FindOperation(std::string_view keyword) {
    for (const OperationRow& row : kOperations)
        if (row.keyword == keyword) return &row;
    return nullptr;
}

std::span<const OperationDispatchRow> OperationDispatchTable() {
    return kDispatch;
}

bool DispatchOperation(OperationRun& run, Messages& messages) {
    // The loop doesn't stop at a match. An unknown keyword calls nothing and leaves run.error
    // untouched, so the caller must set it to kOperationFailed beforehand, as RunOperation does.
    for (const OperationDispatchRow& row : kDispatch)
        if (row.keyword == run.keyword) row.run(run);
    switch (run.error) {
    case kOperationFailed:
        messages.Inform(kOperationFailedMessage);
        break;
    case kOperationTooLarge:
        messages.Inform(kOperationTooLargeMessage);
        break;
    case kOperationTooSmall:
        messages.Inform(kOperationTooSmallMessage);
        break;
    // Success needs no message. A code other than the three above would also pass silently here,
    // yet still return false below.
    default:
        break;
    }
    return run.error == kOperationOk;
}

} // namespace tavo
