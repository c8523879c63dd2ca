// Dialogs that fit the screen: larger than it they shrink and move onto
// it, and a content that cannot shrink so far scrolls.

#include "app/shell/ScreenFit.h"

#include "app/shell/CDialogBar.h"

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QtTest>

using namespace tavo::app;

// Installs the screen fitting once for the whole run and then shows dialogs that are too large, to
// see where they end up. The two dialog tests cover the two outcomes: content that can shrink is
// only resized and moved, while content with too large a minimum size is moved into a scroll area
// named "screenFitScroll". The dialog bar is checked by its minimum size alone.
class ScreenFitTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this once before the first test, so the fitting is in place before any dialog
    // is shown.
    void initTestCase() { InstallScreenFit(); }
    void largeDialogsShrinkOntoTheScreen();
    void contentThatCannotShrinkScrolls();
    void dialogBarFitsTheScreen();
};

void ScreenFitTest::largeDialogsShrinkOntoTheScreen() {
    const QRect area = AvailableArea(nullptr);
    QDialog dialog;
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QTableWidget(50, 12, &dialog)); // shrinks: it scrolls itself
    auto* ok = new QPushButton("Open", &dialog);
    layout->addWidget(ok);
    // Twice the area each way and placed near its bottom right corner, so neither shrinking nor
    // moving alone would be enough.
    dialog.resize(area.width() * 2, area.height() * 2);
    dialog.move(area.right() - 10, area.bottom() - 10);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QVERIFY2(area.contains(dialog.frameGeometry()), qPrintable(QString("%1,%2 %3x%4")
                                                                   .arg(dialog.x())
                                                                   .arg(dialog.y())
                                                                   .arg(dialog.width())
                                                                   .arg(dialog.height())));
    // The button is on the screen.
    QVERIFY(area.contains(QRect(ok->mapToGlobal(QPoint(0, 0)), ok->size())));
    // The table takes the loss of height itself, so no scroll area may be added.
    QVERIFY(!dialog.findChild<QScrollArea*>("screenFitScroll"));
}

void ScreenFitTest::contentThatCannotShrinkScrolls() {
    const QRect area = AvailableArea(nullptr);
    QDialog dialog;
    auto* layout = new QVBoxLayout(&dialog);
    auto* big = new QLabel("wide", &dialog);
    // A minimum size above the screen's is what the layout cannot give up.
    big->setMinimumSize(area.width() + 300, area.height() + 200);
    layout->addWidget(big);
    auto* cancel = new QPushButton("Cancel", &dialog);
    layout->addWidget(cancel);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QVERIFY(area.contains(dialog.frameGeometry()));
    auto* scroll = dialog.findChild<QScrollArea*>("screenFitScroll");
    QVERIFY(scroll);
    // The widgets moved into the scrolled content, the button with them.
    QVERIFY(scroll->widget()->isAncestorOf(cancel));
    QVERIFY(scroll->widget()->isAncestorOf(big));
    // A range above zero means that part of the content lies outside the view and can be reached.
    QVERIFY(scroll->verticalScrollBar()->maximum() > 0);
}

void ScreenFitTest::dialogBarFitsTheScreen() {
    CDialogBar bar;
    QVERIFY(bar.minimumSizeHint().width() <= AvailableArea(&bar).width());
}

QTEST_MAIN(ScreenFitTest)
#include "ScreenFitTest.moc"
