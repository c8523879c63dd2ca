// Print and Print Preview of the charts and the Clipper: which window the
// commands take, and the printouts as PDF files (read back with poppler's
// pdfinfo and pdftotext).

#include "app/charts/ChartPrint.h"

#include "app/charts/CChartSplitter.h"
#include "app/charts/CClipBoard.h"
#include "app/shell/CMainFrame.h"
#include "app/workbook/CGridEntry.h"
#include "app/workbook/CSplitterFrame.h"
#include "shell/CommandTable.h"
#include "support/ModalScript.h"

#include <QMdiArea>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace tavo;
using namespace tavo::app;
using tavo_test::ModalScript;

// Runs each test against a real CMainFrame that init() builds over a temporary directory and
// cleanup() takes down again. OpenPrices() opens a workbook filled by FillPrices, and a test then
// picks what is to be printed by a mouse click or by activating a subwindow. Two tests print into
// a PDF and read its page count and text back through Poppler(). The data-driven one runs Print
// Preview, reads the dialog from a ModalScript handler and compares page count, title and document
// name.
class ChartPrintTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void chartWindowPrintsOnOnePage();
    void clipperPrintsItsPage();
    void previewShowsWhatPrintWouldPrint_data();
    void previewShowsWhatPrintWouldPrint();

private:
    CSplitterFrame* OpenPrices();
    // Declared before frame_, so that it is destroyed after it: the frame is given this
    // directory's path.
    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<CMainFrame> frame_;
};

namespace {

// A MetaStock-like workbook: date, open, high, low, close, vol, oi.
bool FillPrices(Workbook& w) {
    const int rows = 60;
    // One row more than the prices, because row 0 holds the column labels.
    w.data.SetRows(rows + 1);
    const char* labels[] = {"Date", "Open", "High", "Low", "Close", "Vol", "OpenInt"};
    for (int c = 0; c < 7; ++c)
        w.data.SetCell(0, c + 1, labels[c]);
    for (int r = 1; r <= rows; ++r) {
        // The close moves between 98 and 106: row 1 gives 100 + 1 - 1 = 100, row 14 gives 100 + 0
        // - 2 = 98. Open lies half a point below it, and high and low two points either side, so
        // each bar's range encloses its open and close.
        const double close = 100 + (r % 7) - (r % 3);
        const std::string cells[] = {std::to_string(1230100 + r), std::to_string(close - 0.5),
                                     std::to_string(close + 2),   std::to_string(close - 2),
                                     std::to_string(close),       std::to_string(1000 + 10 * r),
                                     std::to_string(500 + r)};
        for (int c = 0; c < 7; ++c)
            w.data.SetCell(r, c + 1, cells[c]);
    }
    w.lastUsedColumn = 7;
    w.roles = {0, -1, 1, 2, 3, 4, 5, 6};
    w.SyncCounts();
    return true;
}

// Returns the tool's standard output, or an empty string if it cannot start, runs longer than a
// minute, crashes or exits with an error. An empty result matches none of the callers' patterns,
// so such a failure shows as a failed check.
QString Poppler(const QString& tool, const QStringList& args) {
    QProcess p;
    p.start(tool, args);
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

bool HavePoppler() {
    return !QStandardPaths::findExecutable("pdfinfo").isEmpty() &&
           !QStandardPaths::findExecutable("pdftotext").isEmpty();
}

// The page is fixed to A4 landscape, so the page counts and the extracted text do not depend on a
// default printer's paper.
void ToPdf(QPrinter& printer, const QString& path) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(QPageLayout::Landscape);
}

} // namespace

// Qt Test calls this before every test function and again for each data row, so no window or file
// carries over. The wait matters because the tests send mouse clicks to widgets that must be on
// screen.
void ChartPrintTest::init() {
    dir_ = std::make_unique<QTemporaryDir>();
    frame_ = std::make_unique<CMainFrame>(dir_->path().toStdString());
    frame_->resize(1200, 800);
    frame_->show();
    QVERIFY(QTest::qWaitForWindowExposed(frame_.get()));
}

void ChartPrintTest::cleanup() {
    // The frame goes first, while its directory still exists; QTemporaryDir deletes the directory
    // when it is destroyed.
    frame_.reset();
    dir_.reset();
}

// May return null, which callers check. The events are processed after the resize so that pending
// layout work is done before a test clicks into the panes.
CSplitterFrame* ChartPrintTest::OpenPrices() {
    auto wb = std::make_unique<Workbook>();
    wb->fileType = kFileMetaStock;
    wb->chartsShown = 1;
    wb->title = "PRICES(MetaStock)";
    wb->fileName = "F1.dat";
    CSplitterFrame* f = frame_->OpenWorkbookWindow(std::move(wb), FillPrices);
    if (f) f->resize(1000, 600);
    QApplication::processEvents();
    return f;
}

void ChartPrintTest::chartWindowPrintsOnOnePage() {
    // A missing tool fails the test instead of skipping it, so a machine without poppler cannot
    // pass unnoticed.
    if (!HavePoppler())
        QFAIL("pdfinfo and pdftotext (poppler-utils) are needed: run tools/install-deps");
    CSplitterFrame* f = OpenPrices();
    QVERIFY(f && f->ChartPane());
    CChartSplitter* pane = f->ChartPane();
    // The grid has the focus: Print takes the table.
    QCOMPARE(FocusedChartPane(*frame_), nullptr);
    // Only this click moves the focus from the grid to the charts; the same query gave null just
    // before it.
    QTest::mouseClick(pane->Chart(0), Qt::LeftButton, {}, QPoint(20, 20));
    QCOMPARE(FocusedChartPane(*frame_), pane);
    QVERIFY(frame_->CommandEnabled(ID_FILE_PRINT));
    QVERIFY(frame_->CommandEnabled(ID_FILE_PRINT_PREVIEW));

    QPrinter printer(QPrinter::HighResolution);
    const QString pdf = dir_->filePath("charts.pdf");
    ToPdf(printer, pdf);
    QVERIFY(PrintChartWindow(*pane, printer));
    // The newline in the pattern ends the number, so 10 or 12 pages do not pass as 1.
    QVERIFY(Poppler("pdfinfo", {pdf}).contains(QRegularExpression("Pages:\\s+1\\n")));
    const QString text = Poppler("pdftotext", {"-layout", pdf, "-"});
    QVERIFY2(text.contains("F1.dat"), qPrintable(text));
    // The rack's chart numbers, as the window draws them.
    for (int n = 1; n <= 6; ++n)
        QVERIFY2(text.contains(QRegularExpression(QString("\\b%1\\b").arg(n))), qPrintable(text));
}

void ChartPrintTest::clipperPrintsItsPage() {
    if (!HavePoppler())
        QFAIL("pdfinfo and pdftotext (poppler-utils) are needed: run tools/install-deps");
    CSplitterFrame* f = OpenPrices();
    QVERIFY(f);
    // Nothing to print of the Clipper while it is not the active window.
    QVERIFY(!frame_->CommandEnabled(ID_FILE_PRINT) || ActiveClipper(*frame_) == nullptr);
    QVERIFY(frame_->RunCommand(ID_VIEW_CLIPPER));
    CClipBoard* clip = CClipBoard::Current();
    QVERIFY(clip);
    Workbook& wb = f->GridEntry()->GetWorkbook();
    // Column 5 is Close, as the labels start at column 1 with Date. Row 0 is left out of the
    // selection, and the label is looked for in the printed text at the end.
    wb.data.Select(1, 5, wb.rowCount - 1, 5);
    // Selecting through the data sends no mouse event, so the click handler is called directly.
    QVERIFY(wb.OnDataGridClick());
    QApplication::processEvents();
    // The MDI area activates subwindows, not the widgets inside them, so the Clipper's parent is
    // what gets resized and activated.
    auto* clipFrame = qobject_cast<QMdiSubWindow*>(clip->parentWidget());
    clipFrame->resize(600, 300);
    frame_->MdiArea()->setActiveSubWindow(clipFrame);
    QApplication::processEvents();
    QCOMPARE(ActiveClipper(*frame_), clip);
    // No workbook is active, yet Print and Print Preview take the Clipper.
    QCOMPARE(frame_->ActiveView(), nullptr);
    QVERIFY(frame_->CommandEnabled(ID_FILE_PRINT));
    QVERIFY(frame_->CommandEnabled(ID_FILE_PRINT_PREVIEW));

    QPrinter printer(QPrinter::HighResolution);
    const QString pdf = dir_->filePath("clipper.pdf");
    ToPdf(printer, pdf);
    QVERIFY(PrintClipper(*clip, printer));
    QVERIFY(Poppler("pdfinfo", {pdf}).contains(QRegularExpression("Pages:\\s+1\\n")));
    const QString text = Poppler("pdftotext", {"-layout", pdf, "-"});
    QVERIFY2(text.contains("Close"), qPrintable(text));
}

// The first column names the window to bring forward. "grid" matches no branch in the test, so
// that row previews the workbook just as OpenPrices() leaves it.
void ChartPrintTest::previewShowsWhatPrintWouldPrint_data() {
    QTest::addColumn<QString>("active");
    QTest::addColumn<int>("pages");
    QTest::newRow("the table") << "grid" << 1;
    QTest::newRow("the charts") << "charts" << 1;
    QTest::newRow("the Clipper") << "clipper" << 1;
}

void ChartPrintTest::previewShowsWhatPrintWouldPrint() {
    QFETCH(QString, active);
    QFETCH(int, pages);
    CSplitterFrame* f = OpenPrices();
    QVERIFY(f);
    if (active == "charts")
        QTest::mouseClick(f->ChartPane()->Chart(1), Qt::LeftButton, {}, QPoint(20, 20));
    if (active == "clipper") {
        QVERIFY(frame_->RunCommand(ID_VIEW_CLIPPER));
        frame_->MdiArea()->setActiveSubWindow(
            qobject_cast<QMdiSubWindow*>(CClipBoard::Current()->parentWidget()));
        QApplication::processEvents();
    }
    // Stays at -1 unless the handler reaches the page count, which tells a preview that never came
    // from one with pages. This and the title are declared before the script because its handler
    // writes to them by reference.
    int shown = -1;
    QString title;
    ModalScript script;
    // Registered before the command runs, so that the handler is in place when the dialog appears.
    script.On<QDialog>([&](QDialog* w) {
        auto* preview = w->findChild<QPrintPreviewWidget*>();
        QVERIFY(preview);
        title = w->windowTitle();
        // The preview lays out its pages only once the event loop runs, so the count is polled
        // until it leaves zero.
        QTRY_VERIFY(preview->pageCount() > 0);
        shown = preview->pageCount();
        w->close();
    });
    QVERIFY(frame_->RunCommand(ID_FILE_PRINT_PREVIEW));
    QVERIFY(script.Finished());
    QTRY_VERIFY(shown >= 0);
    QCOMPARE(title, QString("Print Preview"));
    QCOMPARE(shown, pages);
    // The table and the charts both print under the workbook's title; only the Clipper has a
    // document name of its own.
    QCOMPARE(frame_->Printer().docName(),
             active == "clipper" ? QString("Clipper") : QString("PRICES(MetaStock)"));
}

// The Q_OBJECT class is defined in this source file, so the moc output has to be included at its
// end.
QTEST_MAIN(ChartPrintTest)
#include "ChartPrintTest.moc"
