/*
 * Serves a Grid's cells to Qt's views straight from the grid, so there is no copy to keep in step.
 * One offset, 1 or 0, converts between model and grid positions. The model is the grid's observer
 * from construction to destruction and turns its notices into Qt signals; the grid must therefore
 * outlive the model.
 */
#include "app/workbook/GridModel.h"

#include <QStringDecoder>

namespace tavo::app {

QString CellToQString(std::string_view text) {
    bool ascii = true;
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 0x80) {
            ascii = false;
            break;
        }
    if (ascii) return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
    // UTF-8 is tried first because Latin-1 accepts every byte sequence. The stateless decoder
    // reports a sequence cut off at the end as an error, so a lone byte E9 falls through to
    // Latin-1 and shows as é.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString s = utf8.decode(QByteArrayView(text.data(), static_cast<qsizetype>(text.size())));
    if (!utf8.hasError()) return s;
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

std::string QStringToCell(const QString& text) {
    return text.toUtf8().toStdString();
}

GridModel::GridModel(Grid& grid, bool fixedAsHeaders, QObject* parent)
    : QAbstractTableModel(parent), grid_(grid), offset_(fixedAsHeaders ? 1 : 0) {
    grid_.SetObserver(this);
}

GridModel::~GridModel() {
    grid_.SetObserver(nullptr);
}

int GridModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : std::max(0, grid_.Rows() - offset_);
}

int GridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : std::max(0, grid_.Cols() - offset_);
}

QVariant GridModel::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole && role != Qt::EditRole) return {};
    return CellToQString(grid_.ShowCell(GridRow(index.row()), GridCol(index.column())).Text());
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole || offset_ == 0)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (orientation == Qt::Horizontal) return CellToQString(grid_.Cell(0, section + 1));
    return CellToQString(grid_.Cell(section + 1, 0));
}

QModelIndex GridModel::IndexOf(int gridRow, int gridCol) const {
    return index(gridRow - offset_, gridCol - offset_);
}

void GridModel::GridReset() {
    beginResetModel();
    endResetModel();
}

void GridModel::CellsChanged(std::int32_t r0, std::int32_t c0, std::int32_t r1, std::int32_t c1) {
    // Under fixed headers, a change of rows 0 to 3 and columns 0 to 2 reaches horizontal sections
    // 0 to 1, vertical sections 0 to 2 and model cells (0,0) to (2,1).
    if (offset_ == 1 && r0 == 0)
        emit headerDataChanged(Qt::Horizontal, std::max(c0 - 1, 0), std::max(c1 - 1, 0));
    if (offset_ == 1 && c0 == 0)
        emit headerDataChanged(Qt::Vertical, std::max(r0 - 1, 0), std::max(r1 - 1, 0));
    const int mr0 = std::max(r0 - offset_, 0), mc0 = std::max(c0 - offset_, 0);
    const int mr1 = r1 - offset_, mc1 = c1 - offset_;
    // A change confined to the header row or column leaves no model cells to report.
    if (mr1 < mr0 || mc1 < mc0) return;
    emit dataChanged(index(mr0, mc0), index(mr1, mc1), {Qt::DisplayRole});
}

} // namespace tavo::app
