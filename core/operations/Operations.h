#pragma once
// The sixteen column operations. Each reads In1 (and In2), P1 and rowCount
// of the run, writes every one of its N result rows (statistics: its
// summary) and sets error. An empty operand gives an empty result row.

#include "operations/OperationRun.h"

namespace tavo {

void Absolute(OperationRun& run);
void SquareRoot(OperationRun& run);
void AddValue(OperationRun& run);
void SubtractValue(OperationRun& run);
void MultiplyValue(OperationRun& run);
void DivideValue(OperationRun& run);
void Add2(OperationRun& run);
void Subtract2(OperationRun& run);
void Multiply2(OperationRun& run);
void Divide2(OperationRun& run);
void Difference(OperationRun& run);
void DifferPercent(OperationRun& run);
void DifferLog(OperationRun& run);
void DifferLeastSquare(OperationRun& run);
void Outliers(OperationRun& run);
void Statistics(OperationRun& run);

} // namespace tavo
