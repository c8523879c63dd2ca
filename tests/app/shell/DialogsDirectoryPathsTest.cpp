// The directory-paths dialog of File Open (its radio-like "Select" boxes,
// the preselected type, the seven directories taken back by Open and left
// alone by Cancel, the step-messages box) and the directory-selection
// dialog its directory buttons open.

#include "app/shell/DirectoryPathsDialog.h"
#include "app/shell/DirectoryPathsIds.h"
#include "app/shell/DirectorySelectionDialog.h"
#include "shell/DirectoryPaths.h"
#include "workbook/Workbook.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <filesystem>
#include <fstream>

using namespace tavo;
using namespace tavo::app;

// Drives the directory-paths dialog and the directory-selection dialog it opens through real
// clicks and key strokes, then compares the widgets, the dialog's Logic and the Settings it was
// built on. Each test makes its own Settings under a temporary directory, and the dialog works on
// that object, so a copy taken beforehand shows what was written and when. The seven directories
// reach Settings only through Open, while browsing to a directory writes lastFileType at once.
// Tests that browse queue their handler with OnModal before the click, because the click returns
// only after the inner dialog has closed.
class DialogsDirectoryPathsTest : public QObject {
    Q_OBJECT
private slots:
    void panelAndStepMessages();
    // Qt Test pairs a slot with the one of the same name ending in _data and runs it once for each
    // row that the data slot adds. Renaming one without the other breaks the pair, and QFETCH then
    // finds no data.
    void preselectsTheLastType_data();
    void preselectsTheLastType();
    void selectBoxesActAsRadioButtons_data();
    void selectBoxesActAsRadioButtons();
    void openTakesBackTheDirectories();
    void boxesShowLongPathsWhole();
    void cancelChangesNothing();
    void directoryButtonsBrowse_data();
    void directoryButtonsBrowse();
    void browsingCancelledKeepsTheDirectory();
    void selectionDialogListsAndChanges();
};

namespace {

// The seven types in the dialog's order, with their box, edit and button
// names: the resource numbers scripts find them by, written out here as
// the one check that DirectoryPathsIds keeps them.
struct TypeIds {
    // The number that Settings::lastFileType and ChosenType use for the type;
    // Settings::DirectoryOfType turns it into an index into the directories.
    std::int16_t type;
    const char* select;
    const char* edit;
    const char* button;
    // The text the directory-selection dialog shows as its heading when it is opened by this row's
    // button.
    const char* heading;
};
// The row order matters beyond lookups: the button texts in panelAndStepMessages are matched to it
// by index, and the data slots hand out indexes into it. The type numbers are not in sequence, so
// a row's index is never its type: index 0 is type 4 and index 6 is type 6 only by coincidence.
constexpr TypeIds kTypes[] = {
    {4, "select1072", "edit1062", "button1067", "- For MetaStock Data Files:"},
    {3, "select1073", "edit1063", "button1068", "- For CSI Files:"},
    {5, "select1074", "edit1064", "button1069", "- For Computrac Data Files:"},
    {9, "select1081", "edit1082", "button1083", "- For FutureSource Data Files:"},
    {8, "select1075", "edit1065", "button1070", "- For SYNX Data Files:"},
    {7, "select1076", "edit1066", "button1071", "- For BrainMaker Data Files:"},
    {6, "select1080", "edit1078", "button1079", "- For ASCII Data Files:"},
};

// Default settings rooted in the test's temporary directory, so no test depends on the directories
// of the machine it runs on. Type 4 is MetaStock, which is also what the dialog falls back to for
// a type without a box.
Settings SettingsUnder(const QString& dir, std::int16_t lastType = 4) {
    Settings s = Settings::Defaults(dir.toStdString());
    s.lastFileType = lastType;
    return s;
}

// Looks the child up by both its class and its object name, at any depth below the parent. A miss
// gives null after a warning, and since callers mostly use the result at once, that warning tells
// which name did not match.
template <class W> W* Child(QWidget* parent, const QString& name) {
    W* w = parent->findChild<W*>(name);
    if (!w) qWarning("no child %s", qPrintable(name));
    return w;
}

// A click on a box's indicator: a box wider than its text takes no click
// at its centre.
void ClickBox(QCheckBox* box) {
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
}

// The ids of the checked "Select" boxes.
QStringList CheckedBoxes(QWidget* dlg) {
    QStringList checked;
    // The result is the whole list, not the first hit, so a comparison with a one-element list
    // fails both when no box is checked and when two are.
    for (const TypeIds& t : kTypes)
        if (Child<QCheckBox>(dlg, t.select)->isChecked()) checked << t.select;
    return checked;
}

// Finds a button by its role, so the lookup does not depend on its text. Only buttons whose direct
// parent is a QDialogButtonBox count, which leaves out the seven directory buttons. The first
// match wins, and null means that no button has the role.
QPushButton* DialogButton(QWidget* dlg, QDialogButtonBox::ButtonRole role) {
    for (QPushButton* b : dlg->findChildren<QPushButton*>()) {
        auto* box = qobject_cast<QDialogButtonBox*>(b->parentWidget());
        if (box && box->buttonRole(b) == role) return b;
    }
    return nullptr;
}

// Runs f on the next shown modal dialog of type T; a message box met on the
// way fails the test and is closed, so a stray message never hangs it.
template <class T, class F> void OnModal(F f, int tries = 300) {
    // Looks again every 10 ms until the dialog shows up: with 300 tries left at the first look and
    // 0 at the last, that makes 301 looks, about three seconds. The timer fires inside the event
    // loop the modal dialog runs, so f acts while the caller's click is still waiting. f is copied
    // along, but what it captures by reference must outlive the chain.
    QTimer::singleShot(10, [f, tries] {
        QWidget* w = QApplication::activeModalWidget();
        // The right type is not enough: f clicks at positions taken from the widgets' geometry,
        // which needs a dialog that is already on the screen.
        if (auto* t = qobject_cast<T*>(w); t && t->isVisible()) {
            f(t);
            return;
        }
        if (auto* box = qobject_cast<QMessageBox*>(w)) {
            QFAIL(qPrintable("unexpected message: " + box->text()));
            box->reject();
        }
        if (tries > 0)
            OnModal<T>(f, tries - 1);
        else
            qWarning("no modal dialog appeared");
    });
}

} // namespace

// Clicks the step-messages box off and on again, checking after the changes that the widget and
// Logic agree, so a box wired for one direction only would fail.
void DialogsDirectoryPathsTest::panelAndStepMessages() {
    QTemporaryDir dir;
    Settings settings = SettingsUnder(dir.path());
    DirectoryPathsDialog dlg(settings);
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    QCOMPARE(Child<QLabel>(&dlg, DirectoryPathsIds::kPanel)->text(),
             QString("Click Open to open the selected directory.  Click on the directory buttons "
                     "to change the directory paths."));
    auto* steps = Child<QCheckBox>(&dlg, DirectoryPathsIds::kStepMessages);
    QCOMPARE(steps->text(), QString("Display message at each step"));
    QVERIFY(!steps->isChecked());
    QVERIFY(!dlg.Logic().StepMessages());
    ClickBox(steps);
    QVERIFY(steps->isChecked());
    QVERIFY(dlg.Logic().StepMessages());
    ClickBox(steps);
    QVERIFY(!steps->isChecked());
    QVERIFY(!dlg.Logic().StepMessages());
    // The third click leaves the flag on, so the second dialog, built on the same settings, would
    // show it if it were carried over.
    ClickBox(steps);
    QVERIFY(dlg.Logic().StepMessages());

    // Every opening starts with the flag off, whatever the last one left.
    DirectoryPathsDialog again(settings);
    QVERIFY(!again.Logic().StepMessages());
    QVERIFY(!Child<QCheckBox>(&again, DirectoryPathsIds::kStepMessages)->isChecked());

    // Each row's button carries its type's name.
    const char* names[] = {"MetaStock", "CSI",        "Computrac", "FutureSource",
                           "Synaptrix", "BrainMaker", "ASCII"};
    // Goes through names and kTypes side by side. The texts are not those of the headings: index
    // 4, type 8, has "Synaptrix" on its button but "SYNX" in its heading.
    for (std::size_t i = 0; i < std::size(kTypes); ++i) {
        QCOMPARE(Child<QPushButton>(&dlg, kTypes[i].button)->text(), QString(names[i]));
        QCOMPARE(Child<QCheckBox>(&dlg, kTypes[i].select)->text(), QString("Select"));
    }
}

// The expected box name comes from DirectoryPathsIds::Select, while CheckedBoxes reports the
// literal names in kTypes. Each row thus also compares the two: Select(3) has to give "select1073"
// for the CSI row to pass.
void DialogsDirectoryPathsTest::preselectsTheLastType_data() {
    QTest::addColumn<int>("lastType");
    QTest::addColumn<int>("chosen");
    QTest::addColumn<QString>("checked");
    QTest::newRow("CSI") << 3 << 3 << DirectoryPathsIds::Select(3);
    QTest::newRow("MetaStock") << 4 << 4 << DirectoryPathsIds::Select(4);
    QTest::newRow("Computrac") << 5 << 5 << DirectoryPathsIds::Select(5);
    QTest::newRow("ASCII") << 6 << 6 << DirectoryPathsIds::Select(6);
    QTest::newRow("BrainMaker") << 7 << 7 << DirectoryPathsIds::Select(7);
    QTest::newRow("Synaptrix") << 8 << 8 << DirectoryPathsIds::Select(8);
    QTest::newRow("FutureSource") << 9 << 9 << DirectoryPathsIds::Select(9);
    // No box of their own: MetaStock.
    QTest::newRow("new workbook") << 0 << 4 << DirectoryPathsIds::Select(4);
    // The types with a box run from 3 to 9, so 2 and 10 are the nearest values outside on either
    // side.
    QTest::newRow("1") << 1 << 4 << DirectoryPathsIds::Select(4);
    QTest::newRow("2") << 2 << 4 << DirectoryPathsIds::Select(4);
    QTest::newRow("10") << 10 << 4 << DirectoryPathsIds::Select(4);
    QTest::newRow("negative") << -1 << 4 << DirectoryPathsIds::Select(4);
}

void DialogsDirectoryPathsTest::preselectsTheLastType() {
    QFETCH(int, lastType);
    QFETCH(int, chosen);
    QFETCH(QString, checked);
    QTemporaryDir dir;
    Settings settings = SettingsUnder(dir.path(), static_cast<std::int16_t>(lastType));
    // The dialog is never shown here, so the preselection has to be complete once the constructor
    // returns.
    DirectoryPathsDialog dlg(settings);
    // QCOMPARE wants the same type on both sides, hence the int around the 16-bit type.
    QCOMPARE(int(dlg.Logic().ChosenType()), chosen);
    QCOMPARE(CheckedBoxes(&dlg), QStringList{checked});
}

void DialogsDirectoryPathsTest::selectBoxesActAsRadioButtons_data() {
    QTest::addColumn<int>("index");
    for (int i = 0; i < int(std::size(kTypes)); ++i)
        QTest::newRow(kTypes[i].select) << i;
}

// Checks the one-of-seven rule for each box as the target, by mouse and then by keyboard. Plain
// check boxes would allow none or several to be checked, so the rule has to come from the dialog.
void DialogsDirectoryPathsTest::selectBoxesActAsRadioButtons() {
    QFETCH(int, index);
    const TypeIds& pick = kTypes[index];
    QTemporaryDir dir;
    // Start from a type other than the one clicked.
    const std::int16_t start = pick.type == 6 ? std::int16_t{8} : std::int16_t{6};
    // ASCII is the usual start; only the ASCII row itself starts from Synaptrix, type 8. The first
    // click therefore has to clear another box as well as check its own.
    Settings settings = SettingsUnder(dir.path(), start);
    DirectoryPathsDialog dlg(settings);
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));

    ClickBox(Child<QCheckBox>(&dlg, pick.select));
    QCOMPARE(CheckedBoxes(&dlg), QStringList{pick.select});
    QCOMPARE(dlg.Logic().ChosenType(), pick.type);

    // A click on the checked box changes nothing.
    ClickBox(Child<QCheckBox>(&dlg, pick.select));
    QCOMPARE(CheckedBoxes(&dlg), QStringList{pick.select});
    QCOMPARE(dlg.Logic().ChosenType(), pick.type);

    // Space on the focused box is a click too.
    auto* other = Child<QCheckBox>(&dlg, kTypes[(index + 1) % std::size(kTypes)].select);
    // The next row's box, wrapping at the end: for index 6 it is (6 + 1) % 7 = 0, MetaStock. It is
    // never the box just clicked, so the key press has a change to make.
    other->setFocus();
    QTest::keyClick(other, Qt::Key_Space);
    QCOMPARE(CheckedBoxes(&dlg), QStringList{other->objectName()});
    QCOMPARE(dlg.Logic().ChosenType(), kTypes[(index + 1) % std::size(kTypes)].type);
    // Choosing is not storing: the settings' type is the Open command's.
    QCOMPARE(settings.lastFileType, start);
}

void DialogsDirectoryPathsTest::boxesShowLongPathsWhole() {
    QTemporaryDir dir;
    Settings settings = SettingsUnder(dir.path());
    // A real directory of a market-data service, deep in a home folder.
    const std::string longest =
        "/home/trader/Documents/market data/MetaStock/Futures and Indices/Daily 1990-2024";
    // Only one directory is long, yet each edit is measured against it below, since the user may
    // type or browse to such a path in any row.
    settings.directories[kDirMetaStock] = longest;
    DirectoryPathsDialog dlg(settings);
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    for (const TypeIds& t : kTypes) {
        auto* edit = Child<QLineEdit>(&dlg, t.edit);
        // Strictly wider than the text, because the edit's own frame and margins take some of its
        // width.
        QVERIFY(edit->width() >
                edit->fontMetrics().horizontalAdvance(QString::fromStdString(longest)));
    }
    // The other limit: edits made wide enough for the path must not push the dialog past the width
    // of its screen.
    QVERIFY(dlg.width() <= dlg.screen()->availableGeometry().width());
}

void DialogsDirectoryPathsTest::openTakesBackTheDirectories() {
    QTemporaryDir dir;
    Settings settings = SettingsUnder(dir.path());
    // Gives each slot a different value, "/data/dir0", "/data/dir1" and so on, so an edit tied to
    // the wrong slot shows a wrong number.
    for (std::size_t i = 0; i < settings.directories.size(); ++i)
        settings.directories[i] = "/data/dir" + std::to_string(i);
    // A copy, because Open writes into settings itself and the old values are still needed
    // afterwards.
    const Settings before = settings;
    DirectoryPathsDialog dlg(settings);
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    // Each edit shows its type's directory.
    for (const TypeIds& t : kTypes) {
        const int which = Settings::DirectoryOfType(t.type);
        QCOMPARE(Child<QLineEdit>(&dlg, t.edit)->text(),
                 QString::fromStdString(before.directories[static_cast<std::size_t>(which)]));
    }
    for (const TypeIds& t : kTypes) {
        auto* edit = Child<QLineEdit>(&dlg, t.edit);
        edit->selectAll();
        // The type number is part of the typed text, "/new/4" for MetaStock and "/new/9" for
        // FutureSource, so two directories swapped on the way back would be noticed.
        QTest::keyClicks(edit, QString("/new/%1").arg(t.type));
    }
    // Moves the choice from the initial type 4 to type 9, which lets the checks after Open tell
    // the chosen type from the stored one.
    ClickBox(Child<QCheckBox>(&dlg, DirectoryPathsIds::Select(kFileFutureSource)));
    QPushButton* open = DialogButton(&dlg, QDialogButtonBox::AcceptRole);
    QVERIFY(open);
    QCOMPARE(open->text(), QString("Open"));
    QTest::mouseClick(open, Qt::LeftButton);
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    QVERIFY(!dlg.isVisible());
    for (const TypeIds& t : kTypes) {
        const int which = Settings::DirectoryOfType(t.type);
        QCOMPARE(QString::fromStdString(settings.directories[static_cast<std::size_t>(which)]),
                 QString("/new/%1").arg(t.type));
    }
    QCOMPARE(dlg.Logic().ChosenType(), std::int16_t{9});
    // Even Open leaves the stored type at 4; the new choice is read from Logic.
    QCOMPARE(settings.lastFileType, before.lastFileType);
}

void DialogsDirectoryPathsTest::cancelChangesNothing() {
    QTemporaryDir dir;
    // Starts from BrainMaker, type 7, so that the click on CSI below is a real change that Cancel
    // has to keep out of the settings.
    Settings settings = SettingsUnder(dir.path(), 7);
    const Settings before = settings;
    DirectoryPathsDialog dlg(settings);
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    for (const TypeIds& t : kTypes) {
        auto* edit = Child<QLineEdit>(&dlg, t.edit);
        edit->selectAll();
        QTest::keyClicks(edit, "/elsewhere");
    }
    ClickBox(Child<QCheckBox>(&dlg, DirectoryPathsIds::Select(kFileCsi)));
    ClickBox(Child<QCheckBox>(&dlg, DirectoryPathsIds::kStepMessages));
    QPushButton* cancel = DialogButton(&dlg, QDialogButtonBox::RejectRole);
    QVERIFY(cancel);
    QTest::mouseClick(cancel, Qt::LeftButton);
    QCOMPARE(dlg.result(), int(QDialog::Rejected));
    QVERIFY(settings.directories == before.directories);
    QCOMPARE(settings.lastFileType, before.lastFileType);

    // Escape cancels as well.
    DirectoryPathsDialog again(settings);
    again.show();
    QVERIFY(QTest::qWaitForWindowExposed(&again));
    auto* edit = Child<QLineEdit>(&again, DirectoryPathsIds::Edit(kFileMetaStock));
    edit->setFocus();
    QTest::keyClicks(edit, "/more");
    // The key goes to the edit, not to the dialog: QLineEdit leaves Escape unhandled, and it
    // travels up to the dialog, which rejects.
    QTest::keyClick(edit, Qt::Key_Escape);
    QCOMPARE(again.result(), int(QDialog::Rejected));
    QVERIFY(settings.directories == before.directories);
}

void DialogsDirectoryPathsTest::directoryButtonsBrowse_data() {
    QTest::addColumn<int>("index");
    for (int i = 0; i < int(std::size(kTypes)); ++i)
        QTest::newRow(kTypes[i].button) << i;
}

// Follows one directory button all the way: the inner dialog opens on the row's directory, a click
// picks a subdirectory, OK brings it back to the edit, and only Open stores it. The chosen type
// and the browsed row are kept apart on purpose, since they end up in different places.
void DialogsDirectoryPathsTest::directoryButtonsBrowse() {
    QFETCH(int, index);
    const TypeIds& t = kTypes[index];
    QTemporaryDir dir;
    const std::filesystem::path root = dir.path().toStdString();
    std::filesystem::create_directories(root / "data" / "chosen");
    // Starts from ASCII, type 6, so the 4 found in lastFileType later can only have come from the
    // click on MetaStock and the browsing after it.
    Settings settings = SettingsUnder(dir.path(), 6);
    const int which = Settings::DirectoryOfType(t.type);
    settings.directories[static_cast<std::size_t>(which)] = (root / "data").string();
    const Settings before = settings;
    DirectoryPathsDialog dlg(settings);
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    // The chosen type is MetaStock, whichever directory is browsed.
    ClickBox(Child<QCheckBox>(&dlg, DirectoryPathsIds::Select(kFileMetaStock)));

    bool seen = false;
    const std::string expected = (root / "data" / "chosen").string();
    // Queued before the click that opens the dialog. Capturing by reference works because that
    // click does not return until the handler has closed the dialog with OK.
    OnModal<DirectorySelectionDialog>([&](DirectorySelectionDialog* sel) {
        seen = true;
        QCOMPARE(sel->windowTitle(), QString("Directory Selection"));
        QCOMPARE(Child<QLabel>(sel, DirectorySelectionIds::kHeading)->text(), QString(t.heading));
        QCOMPARE(Child<QLineEdit>(sel, DirectorySelectionIds::kPath)->text(),
                 QString::fromStdString((root / "data").string()));
        QListWidget* dirs = Child<QListWidget>(sel, DirectorySelectionIds::kDirectories);
        const auto found = dirs->findItems("chosen", Qt::MatchExactly);
        QCOMPARE(found.size(), 1);
        // A list receives its mouse events through the viewport, and visualItemRect is in the
        // viewport's coordinates, so both have to refer to it.
        QTest::mouseClick(dirs->viewport(), Qt::LeftButton, {},
                          dirs->visualItemRect(found.front()).center());
        QCOMPARE(Child<QLineEdit>(sel, DirectorySelectionIds::kPath)->text(),
                 QString::fromStdString(expected));
        QTest::mouseClick(DialogButton(sel, QDialogButtonBox::AcceptRole), Qt::LeftButton);
    });
    QTest::mouseClick(Child<QPushButton>(&dlg, t.button), Qt::LeftButton);
    // The checks in the handler run only if the dialog appeared; without this line a button that
    // opened nothing would skip them unnoticed.
    QVERIFY(seen);
    QCOMPARE(Child<QLineEdit>(&dlg, t.edit)->text(), QString::fromStdString(expected));
    QCOMPARE(dlg.Logic().Directory(t.type), expected);
    // The other edits keep theirs; the chosen type becomes the current one.
    for (const TypeIds& o : kTypes) {
        if (o.type == t.type) continue;
        const int w = Settings::DirectoryOfType(o.type);
        QCOMPARE(Child<QLineEdit>(&dlg, o.edit)->text(),
                 QString::fromStdString(before.directories[static_cast<std::size_t>(w)]));
    }
    // Type 4 is the box that was checked, not the row that was browsed: on the CSI row the CSI
    // directory changes, yet lastFileType still becomes 4.
    QCOMPARE(settings.lastFileType, std::int16_t{4});
    // Stored only by Open.
    QVERIFY(settings.directories == before.directories);
    QTest::mouseClick(DialogButton(&dlg, QDialogButtonBox::AcceptRole), Qt::LeftButton);
    QCOMPARE(settings.directories[static_cast<std::size_t>(which)], expected);
}

void DialogsDirectoryPathsTest::browsingCancelledKeepsTheDirectory() {
    QTemporaryDir dir;
    const std::filesystem::path root = dir.path().toStdString();
    std::filesystem::create_directories(root / "csi" / "sub");
    Settings settings = SettingsUnder(dir.path(), 6);
    settings.directories[kDirCsi] = (root / "csi").string();
    DirectoryPathsDialog dlg(settings);
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    bool seen = false;
    OnModal<DirectorySelectionDialog>([&](DirectorySelectionDialog* sel) {
        seen = true;
        // Moves the inner dialog to "sub" before cancelling, so there is a changed path that must
        // not come back to the edit.
        sel->ChooseDirectory("sub");
        QTest::mouseClick(DialogButton(sel, QDialogButtonBox::RejectRole), Qt::LeftButton);
    });
    QTest::mouseClick(Child<QPushButton>(&dlg, DirectoryPathsIds::Button(kFileCsi)),
                      Qt::LeftButton);
    QVERIFY(seen);
    QCOMPARE(Child<QLineEdit>(&dlg, DirectoryPathsIds::Edit(kFileCsi))->text(),
             QString::fromStdString((root / "csi").string()));
    QCOMPARE(settings.lastFileType, std::int16_t{6});
    // Cancel closes the inner dialog only; the directory-paths dialog stays open for further
    // choices.
    QVERIFY(dlg.isVisible());
}

void DialogsDirectoryPathsTest::selectionDialogListsAndChanges() {
    QTemporaryDir dir;
    const std::filesystem::path root = dir.path().toStdString();
    // "b-dir" is made before "a-dir", and "MASTER" before "F1.dat", so the expected lists differ
    // from the order of creation and need sorting by name.
    std::filesystem::create_directories(root / "top" / "b-dir");
    std::filesystem::create_directories(root / "top" / "a-dir" / "inner");
    std::ofstream(root / "top" / "MASTER") << "x";
    std::ofstream(root / "top" / "F1.dat") << "x";
    std::ofstream(root / "top" / "a-dir" / "F2.dat") << "x";

    DirectorySelectionDialog sel("- For MetaStock Data Files:", (root / "top").string());
    sel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&sel));
    // Reads a list's rows from top to bottom, so the comparisons check the order as well as the
    // content.
    auto texts = [](QListWidget* list) {
        QStringList out;
        for (int i = 0; i < list->count(); ++i)
            out << list->item(i)->text();
        return out;
    };
    QListWidget* files = Child<QListWidget>(&sel, DirectorySelectionIds::kFiles);
    QListWidget* dirs = Child<QListWidget>(&sel, DirectorySelectionIds::kDirectories);
    QCOMPARE(texts(files), QStringList({"F1.dat", "MASTER"}));
    // The parent entry comes first, then the sorted subdirectories, then the root. Later clicks
    // rely on this: row 0 is ".." and row 1 is "a-dir".
    QCOMPARE(texts(dirs), QStringList({"..", "a-dir", "b-dir", "/"}));
    for (const char* label : {"Files in current directory:", "Click to select a directory:"}) {
        bool found = false;
        for (QLabel* l : sel.findChildren<QLabel*>())
            found = found || l->text() == label;
        QVERIFY2(found, label);
    }

    QTest::mouseClick(dirs->viewport(), Qt::LeftButton, {},
                      dirs->visualItemRect(dirs->item(1)).center());
    QCOMPARE(Child<QLineEdit>(&sel, DirectorySelectionIds::kPath)->text(),
             QString::fromStdString((root / "top" / "a-dir").string()));
    // Both lists follow the new directory after a single click; files left over from "top" would
    // show up here.
    QCOMPARE(texts(files), QStringList({"F2.dat"}));
    QCOMPARE(texts(dirs), QStringList({"..", "inner", "/"}));

    // ".." climbs back.
    QTest::mouseClick(dirs->viewport(), Qt::LeftButton, {},
                      dirs->visualItemRect(dirs->item(0)).center());
    QCOMPARE(Child<QLineEdit>(&sel, DirectorySelectionIds::kPath)->text(),
             QString::fromStdString((root / "top").string()));
    QCOMPARE(texts(dirs), QStringList({"..", "a-dir", "b-dir", "/"}));

    // A typed path is what OK gives.
    auto* path = Child<QLineEdit>(&sel, DirectorySelectionIds::kPath);
    path->selectAll();
    // This directory is not made by the test: OK returns the text of the edit as typed, and the
    // last directory listed does not matter.
    QTest::keyClicks(path, "/typed/path");
    QTest::mouseClick(DialogButton(&sel, QDialogButtonBox::AcceptRole), Qt::LeftButton);
    QCOMPARE(sel.result(), int(QDialog::Accepted));
    QCOMPARE(sel.ChosenPath(), std::string("/typed/path"));

    // A path that names a file browses the file's directory.
    DirectorySelectionDialog ofFile("h", (root / "top" / "MASTER").string());
    // Read without showing the dialog, so the lists are filled during construction.
    QCOMPARE(texts(Child<QListWidget>(&ofFile, DirectorySelectionIds::kFiles)),
             QStringList({"F1.dat", "MASTER"}));
}

// Supplies main with a QApplication, which the widgets need. The class is declared in a .cpp file,
// so moc's output for it has to be included after it.
QTEST_MAIN(DialogsDirectoryPathsTest)
#include "DialogsDirectoryPathsTest.moc"
