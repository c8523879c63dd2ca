#pragma once
// A floating palette: a small tool window of command buttons laid out row
// by row, dragged by a thin caption strip along its top.

#include <QList>
#include <QWidget>

class QAction;
class QGridLayout;

namespace tavo::app {

class CPalette : public QWidget {
    Q_OBJECT
public:
    static constexpr int kStripHeight = 9;

    CPalette(const QString& name, const QList<QAction*>& actions, int columns, QWidget* parent);
    int Columns() const { return columns_; }
    int ButtonCount() const { return static_cast<int>(actions_.size()); }
    // Lays the buttons out anew in the given number of columns.
    void SetColumns(int columns);

signals:
    void visibilityChanged(bool visible);

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    QList<QAction*> actions_;
    QGridLayout* grid_;
    int columns_;
    bool dragging_ = false;
    QPoint dragOffset_;
};

} // namespace tavo::app
