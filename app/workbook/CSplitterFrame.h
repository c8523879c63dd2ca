#pragma once
// A workbook window: an MDI child whose client area is a splitter with the
// grid view on the left and, when charts are shown, the chart pane.

#include "app/workbook/CGridEntry.h"

#include <QMdiSubWindow>
#include <QSplitter>
#include <functional>

namespace tavo::app {

class CChartSplitter;

class CSplitterFrame : public QMdiSubWindow {
    Q_OBJECT
public:
    CSplitterFrame(std::unique_ptr<Workbook> workbook, QWidget* parent = nullptr);
    ~CSplitterFrame() override;

    CGridEntry* GridEntry() { return gridEntry_; }
    QSplitter* Splitter() { return splitter_; }
    // The chart pane, or nullptr when the workbook shows no charts.
    CChartSplitter* ChartPane() { return chartPane_; }
    // After the initial update: adds the chart pane when the workbook
    // shows charts, each pane half the width.
    void ShowChartPane();
    // Moves the focus to the next (+1) or previous (-1) pane; false when
    // there is no other pane.
    bool FocusPane(int step);
    // Called once when the window is destroyed (the window count falls).
    std::function<void()> onDestroyed;
    // Asked before the window closes (the save question); false keeps it
    // open. Not asked once the program's end has been confirmed.
    std::function<bool()> confirmClose;
    void SetCloseConfirmed(bool confirmed) { closeConfirmed_ = confirmed; }

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    QSplitter* splitter_;
    CGridEntry* gridEntry_;
    CChartSplitter* chartPane_ = nullptr;
    bool closeConfirmed_ = false;
};

} // namespace tavo::app
