// The Chart menu, the chart sizing commands, the Clipper command and the
// chart images.

#include "app/charts/CChartSplitter.h"
#include "app/charts/CClipBoard.h"
#include "app/shell/AppCommands.h"
#include "app/shell/CMainFrame.h"
#include "app/shell/QtMessages.h"
#include "app/workbook/CSplitterFrame.h"
#include "app/workbook/GridModel.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QResizeEvent>

namespace tavo::app {

namespace {

QPointer<CMDIClipFrame> gClipFrame;

CChartSplitter* PaneOf(const CommandContext& c) {
    CSplitterFrame* f = c.frame.ActiveFrame();
    CChartSplitter* pane = f ? f->ChartPane() : nullptr;
    return pane && pane->Window().Shown() ? pane : nullptr;
}

bool HasPane(const CommandContext& c) {
    return PaneOf(c) != nullptr;
}

void ChartCommand(int id, void (CChartSplitter::*action)()) {
    RegisterCommand(id, {[action](CommandContext& c) {
                             if (CChartSplitter* p = PaneOf(c)) (p->*action)();
                         },
                         HasPane});
}

// "Clipper - eu.csv": the file it shows, told apart from the workbook's
// own window in the Window menu.
QString ClipperTitleFor(const std::string& fileName) {
    return fileName.empty() ? QString("Clipper") : "Clipper - " + CellToQString(fileName);
}

QString ClipperTitle(const CommandContext& c) {
    return ClipperTitleFor(c.view ? c.view->GetWorkbook().fileName : std::string());
}

// The Clipper moved inside the workspace (as near its place as it fits):
// a workspace smaller than its place would open it out of sight, and the
// workspace keeps the scroll bars it showed for it after it is hidden.
void PlaceInsideWorkspace(QMdiSubWindow* frame) {
    QMdiArea* area = frame ? frame->mdiArea() : nullptr;
    if (!area) return;
    const QRect room = area->viewport()->rect();
    QRect g = frame->geometry();
    g.moveLeft(std::clamp(g.left(), 0, std::max(room.width() - g.width(), 0)));
    g.moveTop(std::clamp(g.top(), 0, std::max(room.height() - g.height(), 0)));
    if (g.topLeft() != frame->pos()) frame->move(g.topLeft());
}

// The workspace's scroll bars as its windows now need them.
void RefreshWorkspaceBars(QMdiArea* area) {
    if (!area) return;
    QResizeEvent resize(area->size(), area->size());
    QCoreApplication::sendEvent(area, &resize);
}

void ToggleClipper(CommandContext& c) {
    if (gClipFrame && gClipFrame->isHidden()) {
        gClipFrame->setWindowTitle(ClipperTitle(c));
        gClipFrame->showNormal();
        PlaceInsideWorkspace(gClipFrame);
        gClipFrame->View()->update();
        return;
    }
    if (gClipFrame) {
        PlaceInsideWorkspace(gClipFrame);
        gClipFrame->hide();
        RefreshWorkspaceBars(gClipFrame->mdiArea());
        return;
    }
    auto* frame = new CMDIClipFrame;
    c.frame.MdiArea()->addSubWindow(frame);
    // Left 50, top 330, right 270, bottom 480 in the main window's client area.
    frame->setGeometry(50, 330, 220, 150);
    frame->setWindowTitle("Clipper");
    gClipFrame = frame;
    CMainFrame* main = &c.frame;
    frame->View()->destroyedView = [main] {
        QMetaObject::invokeMethod(main, &CMainFrame::UpdateCommandStates, Qt::QueuedConnection);
        QMetaObject::invokeMethod(
            main, [main] { RefreshWorkspaceBars(main->MdiArea()); }, Qt::QueuedConnection);
    };
    frame->show();
    PlaceInsideWorkspace(frame);
}

void SaveChartImage(CommandContext& c) {
    CChartSplitter* pane = PaneOf(c);
    if (!pane) return;
    QString selected;
    const QString base =
        CellToQString(c.view ? c.view->GetWorkbook().title : std::string()) + ".png";
    QString path = QFileDialog::getSaveFileName(&c.frame, "Save charts as image", base,
                                                "PNG image (*.png);;SVG image (*.svg)", &selected);
    if (path.isEmpty()) return;
    if (QFileInfo(path).suffix().isEmpty()) path += selected.startsWith("SVG") ? ".svg" : ".png";
    QString error;
    if (!pane->SaveImage(path, &error))
        AppMessages().Inform("Cannot save the chart image " + path.toStdString() + ": " +
                             error.toStdString());
}

// The chart views of the Chart menu: each one flips a choice the user's
// settings keep and every open chart window follows.
void RegisterViewCommand(int id, bool ChartViewOptions::*field) {
    RegisterCommand(id, {[field](CommandContext& c) {
                             ChartViewOptions o = ChartViewSettings();
                             o.*field = !(o.*field);
                             SaveChartViewSettings(o);
                             for (QMdiSubWindow* sub : c.frame.MdiArea()->subWindowList())
                                 if (auto* f = dynamic_cast<CSplitterFrame*>(sub))
                                     if (CChartSplitter* pane = f->ChartPane()) pane->SetView(o);
                         },
                         {}});
    RegisterCommandCheck(id, [field](const CommandContext&) { return ChartViewSettings().*field; });
}

} // namespace

CMDIClipFrame* ClipperFrame() {
    return gClipFrame;
}

void RegisterChartCommands() {
    ChartCommand(ID_CHART_RESET_ALL, &CChartSplitter::ResetAll);
    ChartCommand(ID_CHART_CLEAR_ALL, &CChartSplitter::ClearAll);
    ChartCommand(ID_CHART_UPDATE_ALL, &CChartSplitter::UpdateAll);
    ChartCommand(ID_CHART_CLEAR, &CChartSplitter::ClearSelected);
    ChartCommand(ID_CHART_UPDATE, &CChartSplitter::UpdateSelected);
    // Delete belongs to the charts only while they have the focus: in the
    // grid the key keeps its meaning in the cell editor.
    RegisterCommand(ID_CHART_DELETE_PLOT, {[](CommandContext& c) {
                                               if (CChartSplitter* p = PaneOf(c))
                                                   p->DeleteSelectedPlot();
                                           },
                                           [](const CommandContext& c) {
                                               CChartSplitter* p = PaneOf(c);
                                               QWidget* focus = QApplication::focusWidget();
                                               return p && focus && p->isAncestorOf(focus);
                                           }});
    RegisterCommand(ID_CHART_SAVE_IMAGE, {SaveChartImage, HasPane});

    // The lambdas capture copies by name: clang 14 cannot capture a structured binding.
    for (auto [id, factor] :
         {std::pair{int(ID_SIZE_DIVIDER_LEFT), 0.7}, {int(ID_SIZE_DIVIDER_RIGHT), 1.3}})
        RegisterCommand(id, {[factor = factor](CommandContext& c) {
                                 CSplitterFrame* f = c.frame.ActiveFrame();
                                 if (!PaneOf(c) || !f) return;
                                 QList<int> sizes = f->Splitter()->sizes();
                                 if (sizes.size() < 2) return;
                                 const int sum = sizes[0] + sizes[1];
                                 const int left = std::clamp(static_cast<int>(sizes[0] * factor), 1,
                                                             std::max(sum - 1, 1));
                                 f->Splitter()->setSizes({left, sum - left});
                             },
                             HasPane});
    using SC = ChartWindow::SpacingCommand;
    for (auto [id, command] : {std::pair{int(ID_SIZE_PLOT_RESTORE), SC::Restore},
                               {int(ID_SIZE_PLOT_WIDER), SC::Wider},
                               {int(ID_SIZE_PLOT_WIDEST), SC::Widest}})
        RegisterCommand(id, {[command = command](CommandContext& c) {
                                 if (CChartSplitter* p = PaneOf(c)) p->ApplySpacing(command);
                                 if (CClipBoard* clip = CClipBoard::Current()) {
                                     ClipperState& s = clip->State();
                                     s.spacing =
                                         std::max(ChartWindow::NextSpacing(command, s.spacing), 1);
                                     clip->update();
                                 }
                             },
                             [](const CommandContext& c) {
                                 return HasPane(c) || CClipBoard::Current() != nullptr;
                             }});
    using HC = ChartWindow::HeightCommand;
    for (auto [id, command] : {std::pair{int(ID_SIZE_CHART_TALLER), HC::Taller},
                               {int(ID_SIZE_CHART_SHORTER), HC::Shorter},
                               {int(ID_SIZE_CHART_RESTORE), HC::Restore}})
        RegisterCommand(id, {[command = command](CommandContext& c) {
                                 if (CChartSplitter* p = PaneOf(c)) p->ApplyHeight(command);
                             },
                             HasPane});

    RegisterViewCommand(ID_CHART_FIT_VISIBLE, &ChartViewOptions::fitVisible);
    RegisterViewCommand(ID_CHART_START_LATEST, &ChartViewOptions::startLatest);
    RegisterViewCommand(ID_CHART_MOUSE_ZOOM, &ChartViewOptions::wheelZoom);
    RegisterViewCommand(ID_CHART_DATE_LABELS, &ChartViewOptions::dateLabels);
    RegisterViewCommand(ID_CHART_FILL_HEIGHT, &ChartViewOptions::fillHeight);
    RegisterViewCommand(ID_CHART_ROUND_STEPS, &ChartViewOptions::roundSteps);

    RegisterCommand(ID_VIEW_CLIPPER, {ToggleClipper, {}});
    RegisterCommandCheck(ID_VIEW_CLIPPER, [](const CommandContext&) {
        return gClipFrame && gClipFrame->isVisible();
    });

    // The Clipper follows the selection of the workbook clicked last.
    WorkbookLinks::clipperChanged = [](Workbook& wb) {
        if (!gClipFrame || !gClipFrame->isVisible()) return;
        gClipFrame->View()->State().readOut.clear();
        gClipFrame->View()->repaint();
        gClipFrame->setWindowTitle(ClipperTitleFor(wb.fileName));
        // Over a maximised workbook the Clipper stays behind it: the user
        // works in the full window (the Window menu brings the Clipper).
        if (QMdiArea* area = gClipFrame->mdiArea()) {
            QMdiSubWindow* active = area->activeSubWindow();
            if (active && active != gClipFrame && active->isMaximized()) return;
        }
        gClipFrame->raise();
        gClipFrame->show();
    };
}

} // namespace tavo::app
