// The "Open File" dialog of the MetaStock, Computrac and CSI directories:
// the listing it shows, the File box, the load and chart buttons, OK's
// checks of the row count and the request OK fills.

#include "app/formats/DataBrowserDialog.h"

#include "app/formats/DataBrowserIds.h"
#include "formats/DataBrowser.h"
#include "support/MarketFixtures.h"
#include "support/RecordingMessages.h"

#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QtTest>
#include <filesystem>
#include <memory>

using namespace tavo;
using namespace tavo::app;
using Ids = DataBrowserIds;

// Drives the dialog as a user would, with mouse clicks and typed keys, and compares what comes
// out. Every test builds its own Browser, which writes or is given a directory, opens the
// DataBrowser logic on it and shows the dialog over that logic. The tests then look at the
// widgets, the logic's selection, the settings, the recorded messages and the LoadRequest that OK
// fills. No state passes from one test to the next. A real market-data directory is used where it
// is present.
class DataBrowserDialogTest : public QObject {
    Q_OBJECT
private slots:
    void showsTheListingAndTheFileBox();
    void optionButtonsToggle();
    // Qt Test pairs a slot with its _data slot by name and runs it once for each row, so the two
    // names must change together.
    void okChecksTheRows_data();
    void okChecksTheRows();
    void okFillsTheRequest_data();
    void okFillsTheRequest();
    void masterGoneAtOkKeepsTheDialogOpen();
    void listsARealDirectory();
    void listShowsWholeLines();
};

namespace {

using fixtures::MasterEntry;
using fixtures::QMasterEntry;

// The checked radio buttons, as the fixture's Checked() lists them.
QString On(const char* load, const char* charts) {
    return QString("%1 %2").arg(load, charts);
}

// A master file of n securities written into dir: MetaStock/Computrac
// entry i is file F<7+i> with 5+i fields of 20+4i bytes, named "IBM" for
// i = 0 and "SEC<i>" after; CSI entry i is "CSI<i>".
void WriteMaster(const fixtures::TempDir& dir, std::int16_t type, int n) {
    // Type 3 reads a QMASTER; the other types used here, 4 and 5, share one MASTER layout and
    // differ only in the type handed to DataBrowser.
    if (type == 3) {
        std::vector<QMasterEntry> entries;
        for (int i = 0; i < n; ++i) {
            QMasterEntry e;
            e.name = "CSI" + std::to_string(i);
            e.symbol = "S" + std::to_string(i);
            // Entry 2 alone gets a negative code, so the CSI rows of okFillsTheRequest_data cover
            // both signs: entry 2 expects -3 and entry 12 expects 2.
            e.priceCode = i == 2 ? "-3" : " 2";
            entries.push_back(e);
        }
        fixtures::WriteBytes(dir / "QMASTER", fixtures::QMasterFile(entries));
        return;
    }
    std::vector<MasterEntry> entries;
    for (int i = 0; i < n; ++i) {
        MasterEntry e;
        // Numbers start at 7 so that a file number never equals the position in the list: entry 2
        // is listed as 003 but its file is F9, with 7 fields and 28 bytes, four bytes to a field.
        e.fileNumber = static_cast<unsigned>(7 + i);
        e.recordLength = static_cast<unsigned>(20 + 4 * i);
        e.fields = static_cast<unsigned>(5 + i);
        e.name = i == 0 ? "IBM" : "SEC" + std::to_string(i);
        e.symbol = e.name;
        // Plain integer addition, not calendar arithmetic: entry 2 gets 951233, and the listing is
        // expected to show that number as it stands.
        e.lastDate = 951231 + i;
        e.period = i == 2 ? 'W' : 'D';
        entries.push_back(e);
    }
    fixtures::WriteBytes(dir / "MASTER", fixtures::MasterFile(entries));
}

// The dialog over a directory, shown, with its logic and messages.
struct Browser {
    // Declaration order matters. The settings are initialised from dir, so dir comes first, and
    // the dialog comes last so that it is destroyed before the request and the logic it works on.
    fixtures::TempDir dir;
    Settings settings = Settings::Defaults(dir.Path());
    RecordingMessages messages;
    std::unique_ptr<DataBrowser> logic;
    LoadRequest request;
    std::unique_ptr<DataBrowserDialog> dialog;

    explicit Browser(std::int16_t type, int entries = 3, std::int16_t loadAll = 0,
                     std::int16_t displayCharts = 0, std::int32_t rows = 50) {
        // The master file has to be on disk before Open, which reads it.
        WriteMaster(dir, type, entries);
        Open(type, dir.Path(), loadAll, displayCharts, rows);
    }
    // Lists a directory that already exists and writes nothing into it; the temporary directory
    // then serves only for the default settings.
    Browser(std::int16_t type, const std::filesystem::path& directory) {
        Open(type, directory, 0, 0, 50);
    }
    void Open(std::int16_t type, const std::filesystem::path& directory, std::int16_t loadAll,
              std::int16_t displayCharts, std::int32_t rows) {
        // Filled before the logic and the dialog are built, because the dialog's first button
        // states and row count come from these values.
        settings.loadAll = loadAll;
        settings.displayCharts = displayCharts;
        settings.rowsToLoad = rows;
        logic = std::make_unique<DataBrowser>(type, directory, settings, false, messages);
        // When the master does not open, dialog stays null, which a test can catch with
        // QVERIFY(b.dialog).
        if (!logic->Open()) {
            qWarning("the master file did not open");
            return;
        }
        dialog = std::make_unique<DataBrowserDialog>(*logic, request);
        dialog->show();
        if (!QTest::qWaitForWindowExposed(dialog.get())) qWarning("dialog not exposed");
    }
    // Finds a widget by its object name, so the DataBrowserIds constants must match the names the
    // dialog gives its children. The warning tells which name was not found.
    template <class W> W* Child(const char* name) const {
        W* w = dialog->findChild<W*>(name);
        if (!w) qWarning("no child %s", name);
        return w;
    }
    QListWidget* List() const { return Child<QListWidget>(Ids::kList); }
    QString FileBox() const { return Child<QLineEdit>(Ids::kFileBox)->text(); }
    // Clicks a radio button on its indicator (a wide button takes no click
    // beyond its text).
    void Click(const char* name) const {
        QRadioButton* b = Child<QRadioButton>(name);
        QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(6, b->height() / 2));
    }
    // Lists every checked button, the load pair first and then the chart pair. Comparing with On()
    // therefore also proves that exactly one button of each pair is checked.
    QString Checked() const {
        QStringList on;
        for (const char* n : {Ids::kLoadAll, Ids::kLoadLast, Ids::kCharts, Ids::kNoCharts})
            if (Child<QRadioButton>(n)->isChecked()) on << n;
        return on.join(' ');
    }
    // Replaces the text by typing, so the edit's own limits apply: "12345678" ends up as 1234567.
    // An empty text types nothing and leaves the box cleared.
    void SetRows(const QString& text) const {
        QLineEdit* rows = Child<QLineEdit>(Ids::kRowsBox);
        rows->selectAll();
        rows->del();
        QTest::keyClicks(rows, text);
    }
    void ClickOk() const {
        auto* box = dialog->findChild<QDialogButtonBox*>();
        QTest::mouseClick(box->button(QDialogButtonBox::Ok), Qt::LeftButton);
    }
    // The item's rectangle is in viewport coordinates, so the click goes to the viewport and not
    // to the list. The row must be scrolled into view beforehand.
    void ClickItem(int row) const {
        QListWidget* list = List();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(list->item(row)).center());
    }
};

QString Blanks(int n) {
    return QString(n, ' ');
}

} // namespace

void DataBrowserDialogTest::showsTheListingAndTheFileBox() {
    Browser b(4);
    QVERIFY(b.dialog);
    QCOMPARE(b.dialog->windowTitle(), QString("Open File"));
    QListWidget* list = b.List();
    QCOMPARE(list->count(), 3);
    // Tabs expanded to stops of eight, in a fixed-pitch font so they line up.
    QCOMPARE(list->item(0)->text(), "001 IBM" + Blanks(25) + "IBM" + Blanks(13) + Blanks(8) +
                                        "950101" + Blanks(2) + "951231" + Blanks(2) + "Daily");
    QCOMPARE(list->item(2)->text(), "003 SEC2" + Blanks(24) + "SEC2" + Blanks(12) + Blanks(8) +
                                        "950101" + Blanks(2) + "951233" + Blanks(2) + "Weekly");
    // Narrow and wide letters advance equally only in a fixed-pitch font.
    const QFontMetrics metrics(list->font());
    QCOMPARE(metrics.horizontalAdvance("iiii"), metrics.horizontalAdvance("MMMM"));
    QVERIFY(list->selectedItems().isEmpty());

    auto* fileBox = b.Child<QLineEdit>(Ids::kFileBox);
    QVERIFY(fileBox->isReadOnly());
    // Nothing is selected in the list yet, but the box already names the first security. It shows
    // the list line with each run of blanks reduced to one.
    QCOMPARE(b.FileBox(), QString("001 IBM IBM 950101 951231 Daily"));

    b.ClickItem(2);
    // The selection counts from 0 while the listing counts from 001, so row 2 is the line "003".
    QCOMPARE(b.logic->Selected(), std::int16_t{2});
    QCOMPARE(b.FileBox(), QString("003 SEC2 SEC2 950101 951233 Weekly"));
    b.ClickItem(1);
    QCOMPARE(b.FileBox(), QString("002 SEC1 SEC1 950101 951232 Daily"));
    // A double click selects but does not close the dialog.
    QListWidget* l = b.List();
    QTest::mouseDClick(l->viewport(), Qt::LeftButton, {}, l->visualItemRect(l->item(0)).center());
    QCOMPARE(b.logic->Selected(), std::int16_t{0});
    QVERIFY(b.dialog->isVisible());
    // An open dialog also reports Rejected, its initial result, so only the visibility check above
    // proves that it did not close.
    QCOMPARE(b.dialog->result(), int(QDialog::Rejected));
    QVERIFY(b.messages.entries.empty());
}

void DataBrowserDialogTest::optionButtonsToggle() {
    {
        Browser b(4);
        QCOMPARE(b.Checked(), On(Ids::kLoadLast, Ids::kNoCharts));
        QCOMPARE(b.Child<QLineEdit>(Ids::kRowsBox)->text(), QString("50"));
        // A click on the checked button switches to the other one.
        b.Click(Ids::kLoadLast);
        QCOMPARE(b.Checked(), On(Ids::kLoadAll, Ids::kNoCharts));
        QVERIFY(b.logic->LoadAll());
        b.Click(Ids::kLoadAll);
        QCOMPARE(b.Checked(), On(Ids::kLoadLast, Ids::kNoCharts));
        // This button is unchecked now, so the click is an ordinary selection and not a switch
        // away from it.
        b.Click(Ids::kLoadAll);
        QCOMPARE(b.Checked(), On(Ids::kLoadAll, Ids::kNoCharts));
        // The two pairs are independent: switching the charts leaves the load choice alone.
        b.Click(Ids::kNoCharts);
        QCOMPARE(b.Checked(), On(Ids::kLoadAll, Ids::kCharts));
        QVERIFY(b.logic->DisplayCharts());
        b.Click(Ids::kNoCharts);
        QCOMPARE(b.Checked(), On(Ids::kLoadAll, Ids::kNoCharts));
        QVERIFY(!b.logic->DisplayCharts());
        // The settings change only with OK.
        QCOMPARE(b.settings.loadAll, std::int16_t{0});
        // Turns the charts on again so that both settings differ from their starting 0 when OK
        // stores them.
        b.Click(Ids::kNoCharts);
        b.ClickOk();
        QCOMPARE(b.dialog->result(), int(QDialog::Accepted));
        QCOMPARE(b.settings.loadAll, std::int16_t{1});
        QCOMPARE(b.settings.displayCharts, std::int16_t{1});
        QVERIFY(b.request.loadAll);
    }
    {
        // Starts from the opposite settings, which shows that the first state is taken from them
        // and is not fixed.
        Browser b(5, 2, 1, 1, 120);
        QCOMPARE(b.Checked(), On(Ids::kLoadAll, Ids::kCharts));
        QCOMPARE(b.Child<QLineEdit>(Ids::kRowsBox)->text(), QString("120"));
    }
}

void DataBrowserDialogTest::okChecksTheRows_data() {
    QTest::addColumn<bool>("loadAll");
    QTest::addColumn<QString>("rows");
    QTest::addColumn<QStringList>("said");
    QTest::addColumn<int>("beeps");
    QTest::addColumn<bool>("closes");
    QTest::addColumn<int>("loaded");
    const QStringList error{"Error: nLoadRows<1"};
    const QStringList warning{"Warning:  Not enough data rows."};
    // Where OK is refused the last column is not read; the test checks instead that the settings
    // keep their 50.
    QTest::newRow("zero") << false << "0" << error << 1 << false << 0;
    QTest::newRow("negative") << false << "-20" << error << 1 << false << 0;
    QTest::newRow("no number") << false << "abc" << error << 1 << false << 0;
    QTest::newRow("empty") << false << "" << error << 1 << false << 0;
    // The warning does not stop the load: 1 and 4 rows warn, beep and still close the dialog,
    // while 5 is accepted silently.
    QTest::newRow("one") << false << "1" << warning << 1 << true << 1;
    QTest::newRow("four") << false << "4" << warning << 1 << true << 4;
    QTest::newRow("five") << false << "5" << QStringList() << 0 << true << 5;
    QTest::newRow("seven digits") << false << "1234567" << QStringList() << 0 << true << 1234567;
    QTest::newRow("eighth digit not taken")
        << false << "12345678" << QStringList() << 0 << true << 1234567;
    // With every row loaded the edit is not read.
    QTest::newRow("load all") << true << "0" << QStringList() << 0 << true << 50;
}

void DataBrowserDialogTest::okChecksTheRows() {
    QFETCH(bool, loadAll);
    QFETCH(QString, rows);
    QFETCH(QStringList, said);
    QFETCH(int, beeps);
    QFETCH(bool, closes);
    QFETCH(int, loaded);
    Browser b(4, 3, loadAll ? 1 : 0);
    b.SetRows(rows);
    b.ClickOk();
    QStringList texts;
    for (const std::string& t : b.messages.Texts())
        texts << QString::fromStdString(t);
    QCOMPARE(texts, said);
    QCOMPARE(b.messages.Beeps(), beeps);
    QCOMPARE(b.dialog->isVisible(), !closes);
    QCOMPARE(b.dialog->result(), int(closes ? QDialog::Accepted : QDialog::Rejected));
    if (closes) {
        QCOMPARE(b.request.rowsToLoad, loaded);
        QCOMPARE(b.settings.rowsToLoad, loaded);
        QCOMPARE(b.request.loadAll, loadAll);
    } else {
        // A refused OK must change neither side: the settings keep the old count and the request
        // has no data file name.
        QCOMPARE(b.settings.rowsToLoad, 50);
        QVERIFY(b.request.dataFileName.empty());
        // Corrected, the same dialog goes on.
        b.messages.Clear();
        // The messages were cleared first, so the check below sees only what the second OK says.
        b.SetRows("12");
        b.ClickOk();
        QVERIFY(b.messages.entries.empty());
        QCOMPARE(b.dialog->result(), int(QDialog::Accepted));
        QCOMPARE(b.request.rowsToLoad, 12);
    }
}

void DataBrowserDialogTest::okFillsTheRequest_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("entry");
    QTest::addColumn<QString>("dataFile");
    QTest::addColumn<QString>("descriptor");
    QTest::addColumn<int>("fields");
    QTest::addColumn<int>("recordLength");
    QTest::addColumn<int>("priceCode");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("title");
    // MetaStock and Computrac file names come from the file number in the master, so the first
    // entry gives F7.
    QTest::newRow("MetaStock first") << 4 << 0 << "F7.dat"
                                     << "F7.dop" << 5 << 20 << 0 << "IBM"
                                     << "IBM(MetaStock)";
    QTest::newRow("MetaStock third") << 4 << 2 << "F9.dat"
                                     << "F9.dop" << 7 << 28 << 0 << "SEC2"
                                     << "SEC2(MetaStock)";
    QTest::newRow("Computrac") << 5 << 1 << "F8.dat"
                               << "F8.dop" << 6 << 24 << 0 << "SEC1"
                               << "SEC1(Computrac)";
    // CSI file names come from the position in the list, counted from 1 and padded to three
    // digits: entry 2 gives F003. There is no descriptor file, and the 7 fields and 32 bytes are
    // the same for each CSI row, since WriteMaster sets neither.
    QTest::newRow("CSI") << 3 << 2 << "F003.dta"
                         << "" << 7 << 32 << -3 << "CSI2"
                         << "CSI2(CSI)";
    QTest::newRow("CSI thirteenth") << 3 << 12 << "F013.dta"
                                    << "" << 7 << 32 << 2 << "CSI12"
                                    << "CSI12(CSI)";
}

void DataBrowserDialogTest::okFillsTheRequest() {
    QFETCH(int, type);
    QFETCH(int, entry);
    QFETCH(QString, dataFile);
    QFETCH(QString, descriptor);
    QFETCH(int, fields);
    QFETCH(int, recordLength);
    QFETCH(int, priceCode);
    QFETCH(QString, name);
    QFETCH(QString, title);
    // Fourteen entries for every type, so that entry 12 of the last row exists.
    Browser b(static_cast<std::int16_t>(type), 14);
    QCOMPARE(b.List()->count(), 14);
    if (type == 3) QVERIFY(b.List()->item(0)->text().startsWith("001 CSI0"));
    // An entry far down the list may lie outside the viewport, where the click would miss it.
    b.List()->scrollToItem(b.List()->item(entry));
    b.ClickItem(entry);
    b.ClickOk();
    QCOMPARE(b.dialog->result(), int(QDialog::Accepted));
    QVERIFY(b.messages.entries.empty());
    const LoadRequest& r = b.request;
    QCOMPARE(int(r.type), type);
    QCOMPARE(r.directory, b.dir.Path());
    QCOMPARE(QString::fromStdString(r.dataFileName), dataFile);
    QCOMPARE(QString::fromStdString(r.descriptorFileName), descriptor);
    QCOMPARE(int(r.fieldsPerRecord), fields);
    QCOMPARE(int(r.recordLength), recordLength);
    QCOMPARE(int(r.priceCode), priceCode);
    QCOMPARE(QString::fromStdString(r.fileName), name);
    QCOMPARE(QString::fromStdString(r.title), title);
    QVERIFY(!r.loadAll);
    QCOMPARE(r.rowsToLoad, 50);
}

void DataBrowserDialogTest::masterGoneAtOkKeepsTheDialogOpen() {
    Browser b(4);
    // Removed after the list was filled: the lines are still shown, but OK goes back to the file.
    std::filesystem::remove(b.dir / "MASTER");
    b.ClickOk();
    QCOMPARE(b.messages.Texts(),
             std::vector<std::string>{
                 "Error - The master file cannnot be found in the selected directory."});
    QVERIFY(b.dialog->isVisible());
    QVERIFY(b.request.dataFileName.empty());
    // Back in place, OK goes through.
    WriteMaster(b.dir, 4, 3);
    b.messages.Clear();
    b.ClickOk();
    QCOMPARE(b.dialog->result(), int(QDialog::Accepted));
    QCOMPARE(b.request.dataFileName, std::string("F7.dat"));
}

void DataBrowserDialogTest::listsARealDirectory() {
    const std::filesystem::path dir =
        std::filesystem::path(TAVO_CORPUS_DIR) / "metastock" / "traderjoe1968-metastock" / "Cash";
    // Skips instead of failing where the directory is absent.
    if (!std::filesystem::is_directory(dir))
        QSKIP("no market-data corpus here (it is not shipped to users)");
    Browser b(4, dir);
    QVERIFY(b.dialog);
    QCOMPARE(b.List()->count(), 98);
    // The seven-digit date fills its column to 71, so one blank, not two, reaches the stop at 72.
    QCOMPARE(b.List()->item(0)->text(), "001 $Alum. Alloy" + Blanks(16) + "$AA" + Blanks(13) +
                                            Blanks(8) + "930701" + Blanks(2) + "1220826" +
                                            Blanks(1) + "Daily");
    QCOMPARE(b.FileBox(), QString("001 $Alum. Alloy $AA 930701 1220826 Daily"));
    b.ClickOk();
    QCOMPARE(b.dialog->result(), int(QDialog::Accepted));
    QCOMPARE(QString::fromStdString(b.request.title), QString("$Alum. Alloy(MetaStock)"));
}

void DataBrowserDialogTest::listShowsWholeLines() {
    // The corpus's longest names when it is here, else the fixture's weekly
    // entry: the period word at the end of each line shows whole.
    const std::filesystem::path real =
        std::filesystem::path(TAVO_CORPUS_DIR) / "metastock" / "traderjoe1968-metastock" / "Cash";
    // Held by pointer because the two cases need different constructors, chosen at run time. Three
    // fixture entries are enough to include the weekly one, entry 2.
    std::unique_ptr<Browser> b = std::filesystem::is_directory(real)
                                     ? std::make_unique<Browser>(4, real)
                                     : std::make_unique<Browser>(4, 3);
    QVERIFY(b->dialog);
    QListWidget* list = b->List();
    // The width is compared as well as the scroll bar, because a bar that is merely hidden would
    // not prove that the longest line fits.
    QVERIFY(list->viewport()->width() >= list->sizeHintForColumn(0));
    QVERIFY(!list->horizontalScrollBar()->isVisible());
}

// The moc include after this is needed because the Q_OBJECT class is declared in a source file and
// not in a header.
QTEST_MAIN(DataBrowserDialogTest)
#include "DataBrowserDialogTest.moc"
