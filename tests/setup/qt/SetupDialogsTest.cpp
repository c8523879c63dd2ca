// The installer's windows offscreen: the welcome dialog's OK, the insert-disk
// dialog's source, the status dialog's Cancel and the painted meter.

#include "app/SetupDialogs.h"

#include "SetupStrings.h"

#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>
#include <deque>

using namespace tavo::setup;
using namespace tavo::setup::app;

namespace {

// Answers message boxes from a script instead of showing them.
class ScriptedBoxes : public QtSetupUi {
public:
    // Used from the front, one for each box.
    std::deque<MsgAnswer> answers;
    std::vector<std::string> asked;
    // Once the script runs out the answer is No, so an unexpected question never waits for a user.
    // The front is copied before pop_front destroys it.
    MsgAnswer MsgBox(const std::string& text, MsgStyle) override {
        asked.push_back(text);
        const MsgAnswer a = answers.empty() ? MsgAnswer::No : answers.front();
        if (!answers.empty()) answers.pop_front();
        return a;
    }
};

// Renders the widget afresh on each call, shown or not. Coordinates are image pixels, which match
// widget ones at a device pixel ratio of 1.
QRgb Pixel(QWidget& w, int x, int y) {
    return w.grab().toImage().pixel(x, y);
}

} // namespace

class SetupDialogsTest : public QObject {
    Q_OBJECT
private slots:
    void welcomeOkOnlyWithText() {
        CWelcomeDlg dlg("My App", "~/MyApp");
        QCOMPARE(dlg.windowTitle(), QString("My App"));
        QCOMPARE(dlg.Edit()->text(), QString("~/MyApp"));
        QCOMPARE(dlg.Edit()->maxLength(), 65);
        QVERIFY(dlg.OkButton()->isEnabled());
        dlg.Edit()->clear();
        QVERIFY(!dlg.OkButton()->isEnabled());
        // Typed as key events, so the button must follow the user's edits as well as clear().
        QTest::keyClicks(dlg.Edit(), "/opt/x");
        QVERIFY(dlg.OkButton()->isEnabled());
        QCOMPARE(dlg.Text(), QString("/opt/x"));
    }

    void insertDiskShowsLabelAndTakesSource() {
        CInsertDiskDlg dlg("My App",
                           {"Disk two", "BIN/DATA.DAT", "/media/DISK1/", "/media/DISK2/"});
        // Labels are found by object name; a renamed one makes findChild return null and the test
        // crash.
        QCOMPARE(dlg.findChild<QLabel*>("text102")->text(), QString("Disk two"));
        // The file and where it was looked for are named.
        QCOMPARE(dlg.findChild<QLabel*>("missingFile")->text(),
                 QString("The file BIN/DATA.DAT is not in /media/DISK1/."));
        QCOMPARE(dlg.Edit()->text(), QString("/media/DISK2/"));
        QCOMPARE(dlg.Edit()->maxLength(), 66);
        dlg.Edit()->setText("/media/b/");
        QCOMPARE(dlg.Source(), QString("/media/b/"));
        // A source longer than the edit's limit is offered whole.
        const std::string deep = "/" + std::string(80, 'd') + "/DISK2/";
        // This path has 88 characters against the edit's 66, so Source() can't simply be what the
        // edit holds.
        CInsertDiskDlg longer("My App", {"Disk two", "F", "/x/", deep});
        QCOMPARE(longer.Source().toStdString(), deep);
    }

    void insertDiskStandsBesideTheMeter() {
        ScriptedBoxes ui;
        CStatusDlg* status = ui.Status();
        ui.StatusShow();
        // The frame geometry is reliable only once the window is on screen, so both windows are
        // waited for before they are compared.
        QVERIFY(QTest::qWaitForWindowExposed(status));
        CInsertDiskDlg dlg("My App", {"Disk two", "BIN/DATA.DAT", "/media/DISK1/", "/media/DISK1/"},
                           status);
        PlaceBeside(&dlg, status);
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        QVERIFY2(!dlg.frameGeometry().intersects(status->frameGeometry()),
                 qPrintable(QString("dialog %1,%2 %3x%4 over the meter %5,%6 %7x%8")
                                .arg(dlg.x())
                                .arg(dlg.y())
                                .arg(dlg.width())
                                .arg(dlg.height())
                                .arg(status->x())
                                .arg(status->y())
                                .arg(status->width())
                                .arg(status->height())));
        // Moving the dialog off the screen would also avoid an overlap; this rules that out,
        // though a partly visible dialog passes.
        QVERIFY(dlg.screen()->availableGeometry().intersects(dlg.frameGeometry()));
        dlg.hide();
        ui.StatusHide();
    }

    void statusCancelAsksAndDisablesOnYes() {
        ScriptedBoxes ui;
        // The first click gets No and the second Yes.
        ui.answers = {MsgAnswer::No, MsgAnswer::Yes};
        CStatusDlg dlg("My App", ui);
        dlg.Reset();
        dlg.CancelButton()->click();
        QVERIFY(dlg.CancelButton()->isEnabled()); // No: carry on
        dlg.CancelButton()->click();
        QVERIFY(!dlg.CancelButton()->isEnabled());
        QVERIFY(dlg.CancelConfirmed());
        QCOMPARE(ui.asked.size(), size_t(2));
        QCOMPARE(ui.asked[0], MsgBoxText(IDS_CONFIRMCANCEL));
        // Shown again, the dialog starts afresh.
        dlg.SetStep("x");
        // Must clear the earlier Yes, the step text and the meter. A job of 0 parts reads "0%", so
        // the percentage has to cope with a zero total.
        dlg.Reset();
        QVERIFY(dlg.CancelButton()->isEnabled());
        QVERIFY(dlg.findChild<QLabel*>("text103")->text().isEmpty());
        QCOMPARE(dlg.Bar()->State().PartsInJob(), 0);
        QCOMPARE(dlg.Bar()->State().Text(), std::string("0%"));
    }

    void meterPaintsBlueBarOverGreen() {
        CMeterWidget meter;
        meter.resize(200, 20);
        QCOMPARE(meter.State().PartsInJob(), 100); // a new bar: 50 of 100
        QCOMPARE(meter.State().PartsComplete(), 50);
        meter.SetPartsInJob(4);
        meter.SetPartsComplete(1);
        QCOMPARE(meter.State().Text(), std::string("25%"));
        // One part of 4 fills 50 of the 200 pixels: x = 10 lies in the bar and x = 190 beyond it.
        // Row 2 is near the top edge, away from the centred text.
        QCOMPARE(QColor(Pixel(meter, 10, 2)), QColor(0, 0, 255));
        QCOMPARE(QColor(Pixel(meter, 190, 2)), QColor(0, 255, 0));
        meter.SetPartsComplete(4);
        QCOMPARE(QColor(Pixel(meter, 190, 2)), QColor(0, 0, 255));
        // Red text is drawn, centred, only over the bar.
        const QImage full = meter.grab().toImage();
        bool red = false;
        // Looks through the middle 40 columns of the full bar. Blue and green both have a red
        // value of 0, so a value above 200 can only come from the text.
        for (int x = 80; x < 120 && !red; ++x)
            for (int y = 0; y < 20 && !red; ++y)
                red = qRed(full.pixel(x, y)) > 200;
        QVERIFY(red);
    }
};

// Supplies main() with the QApplication that widgets need before they are created.
QTEST_MAIN(SetupDialogsTest)
#include "SetupDialogsTest.moc"
