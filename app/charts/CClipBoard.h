#pragma once
// The Clipper window: an MDI child (CMDIClipFrame) with the view
// CClipBoard, which previews the last selected block of cells as line
// plots and is the source from which columns are dragged onto a chart.

#include "charts/Clipper.h"

#include <QMdiSubWindow>
#include <QScrollBar>
#include <QWidget>
#include <functional>

class QPrinter;

namespace tavo::app {

class CClipBoard : public QWidget {
public:
    explicit CClipBoard(QWidget* parent = nullptr);
    ~CClipBoard() override;

    ClipperState& State() { return state_; }
    // The Clipper view, or nullptr while there is none.
    static CClipBoard* Current();
    // The drag from the Clipper ended (dropped or not).
    void EndDrag();
    // The plotting area, above the scroll bar.
    QRect PlotArea() const;
    // Prints one page: the painting of the view.
    bool Print(QPrinter& printer);

    // Called when the view is destroyed.
    std::function<void()> destroyedView;

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;

private:
    ClipperState state_;
    QScrollBar* hscroll_;
};

class CMDIClipFrame : public QMdiSubWindow {
public:
    explicit CMDIClipFrame(QWidget* parent = nullptr);
    CClipBoard* View() { return view_; }

private:
    CClipBoard* view_;
};

} // namespace tavo::app
