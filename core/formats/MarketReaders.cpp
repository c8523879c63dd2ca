/*
 * Collects rows as text and writes them to the grid in blocks, for the market readers. A reader
 * fills Text, calls EndRow for each row and Finish once at the end, since nothing else writes a
 * partial block. The remaining helpers format numbers, enlarge the grid and report progress.
 */
#include "formats/MarketReaders.h"

#include "support/NumberText.h"

#include <algorithm>

namespace tavo::market {

BlockDelivery::BlockDelivery(Workbook& workbook, std::int32_t lastColumn, std::int32_t blockRows)
    : wb_(workbook), lastColumn_(lastColumn), blockRows_(std::max<std::int32_t>(1, blockRows)) {}

void BlockDelivery::EndRow() {
    text_.push_back('\r');
    ++delivered_;
    if (++collected_ >= blockRows_) Flush();
}

void BlockDelivery::Finish() {
    Flush();
}

void BlockDelivery::Flush() {
    if (collected_ == 0) return;
    // With 100 rows delivered and 50 collected, the block covers rows 51 to 100.
    const std::int32_t first = delivered_ - collected_ + 1;
    const std::int32_t last = delivered_;
    // The readers size the grid before reading; this only guards a block
    // that would otherwise fall outside it.
    GrowRowsTo(wb_, last);
    if (lastColumn_ >= 1) {
        wb_.data.Select(first, 1, last, lastColumn_);
        wb_.data.SetClip(text_);
    }
    text_.clear();
    collected_ = 0;
}

void AppendFixed(std::string& out, float value, int precision, int width) {
    char buf[kMaxFixedChars + 8];
    const int n = FormatFloat(buf, value, precision, width);
    out.append(buf, static_cast<std::size_t>(n));
    out.push_back('\t');
}

void GrowRowsTo(Workbook& wb, std::int32_t row) {
    // The row is an index from 0, so a count equal to it is still one too small.
    if (row >= wb.rowCount) {
        wb.rowCount = row + 5;
        wb.data.SetRows(wb.rowCount);
    }
}

void GrowColsTo(Workbook& wb, std::int32_t col) {
    if (col >= wb.columnCount) {
        wb.columnCount = col + 5;
        wb.data.SetCols(wb.columnCount);
    }
}

bool LoadProgress::Tick() {
    constexpr std::uint32_t kEvery = 4096; // records between calls
    // Without a hook nothing is counted.
    if (!request_.progress || ++count_ % kEvery != 0) return true;
    return request_.progress(source_.Position(), source_.Size());
}

} // namespace tavo::market
