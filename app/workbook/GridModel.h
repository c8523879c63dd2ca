#pragma once
// A thin table model over a Grid: it reads the cells in place. With
// fixed headers, row 0 and column 0 become the header sections and the
// model's cells are the data cells (grid row r, column c at r-1, c-1).

#include "workbook/Grid.h"

#include <QAbstractTableModel>

namespace tavo::app {

class GridModel : public QAbstractTableModel, public Grid::Observer {
    Q_OBJECT
public:
    GridModel(Grid& grid, bool fixedAsHeaders, QObject* parent = nullptr);
    ~GridModel() override;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // Grid coordinates of a model index and back.
    int GridRow(int modelRow) const { return modelRow + offset_; }
    int GridCol(int modelCol) const { return modelCol + offset_; }
    QModelIndex IndexOf(int gridRow, int gridCol) const;
    bool FixedAsHeaders() const { return offset_ == 1; }

    void GridReset() override;
    void CellsChanged(std::int32_t r0, std::int32_t c0, std::int32_t r1, std::int32_t c1) override;
    void CurrentChanged() override { emit currentMoved(); }
    void GeometryChanged() override { emit geometryChanged(); }

signals:
    void currentMoved();
    void geometryChanged();

private:
    Grid& grid_;
    int offset_;
};

// Cell bytes as shown: UTF-8 where they are valid UTF-8, else Latin-1 (the
// encoding of older files).
QString CellToQString(std::string_view text);
std::string QStringToCell(const QString& text);

} // namespace tavo::app
