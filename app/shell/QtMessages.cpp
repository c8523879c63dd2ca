/*
 * Shows the program's messages and questions as modal message boxes and maps the button pressed
 * back to an Answer. The text itself picks the icon through MessageIcon, so callers pass no
 * severity. Windows share the one object from AppMessages, whose boxes have no parent until
 * SetParent gives them one.
 */
#include "app/shell/QtMessages.h"

#include "support/MessageKind.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QString>

namespace tavo::app {

namespace {
// The length is passed along because a string_view need not end in a null character.
QString ToQt(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}
constexpr const char* kCaption = "Tavoscope";
} // namespace

// The question flag matters just for plain information: a question whose text counts as a warning
// keeps the warning icon.
QMessageBox::Icon MessageIcon(std::string_view text, bool question) {
    switch (KindOfMessage(text)) {
    case MessageKind::Error:
        return QMessageBox::Critical;
    case MessageKind::Warning:
        return QMessageBox::Warning;
    case MessageKind::Information:
        break;
    }
    return question ? QMessageBox::Question : QMessageBox::Information;
}

void QtMessages::Inform(std::string_view text) {
    QMessageBox box(MessageIcon(text, false), kCaption, ToQt(text), QMessageBox::Ok, parent_);
    box.exec();
}

void QtMessages::InformAbout(std::string_view text, std::string_view place) {
    // Without a place the box would end in an empty second line.
    if (place.empty()) {
        Inform(text);
        return;
    }
    QMessageBox box(MessageIcon(text, false), kCaption, ToQt(text) + "\n" + ToQt(place),
                    QMessageBox::Ok, parent_);
    box.exec();
}

Answer QtMessages::Ask(std::string_view text, Buttons buttons) {
    QMessageBox::StandardButtons set;
    // NoButton means that no default is set here and Qt picks one.
    QMessageBox::StandardButton preferred = QMessageBox::NoButton;
    switch (buttons) {
    case Buttons::Ok:
        set = QMessageBox::Ok;
        break;
    case Buttons::OkCancel:
        set = QMessageBox::Ok | QMessageBox::Cancel;
        break;
    case Buttons::YesNo:
        set = QMessageBox::Yes | QMessageBox::No;
        break;
    case Buttons::YesNoCancel:
        set = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
        break;
    case Buttons::SaveDiscardCancel:
        set = QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel;
        preferred = QMessageBox::Save;
        break;
    }
    QMessageBox box(MessageIcon(text, true), kCaption, ToQt(text), set, parent_);
    if (preferred != QMessageBox::NoButton) box.setDefaultButton(preferred);
    // Each answer of the save question has its key (Alt+S, Alt+D, Alt+C).
    if (buttons == Buttons::SaveDiscardCancel) {
        box.button(QMessageBox::Save)->setText("&Save");
        box.button(QMessageBox::Discard)->setText("&Discard");
        box.button(QMessageBox::Cancel)->setText("&Cancel");
    }
    switch (box.exec()) {
    case QMessageBox::Ok:
        return Answer::Ok;
    case QMessageBox::Yes:
    case QMessageBox::Save:
        return Answer::Yes;
    case QMessageBox::No:
    case QMessageBox::Discard:
        return Answer::No;
    default:
        // Cancel comes here. A yes/no question has no Cancel to give back, so any other result
        // counts as No.
        return buttons == Buttons::YesNo ? Answer::No : Answer::Cancel;
    }
}

void QtMessages::Beep() {
    QApplication::beep();
}
// Qt stacks override cursors, so each BeginWait needs its own EndWait.
void QtMessages::BeginWait() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
}
void QtMessages::EndWait() {
    QApplication::restoreOverrideCursor();
}

QtMessages& AppMessages() {
    static QtMessages messages;
    return messages;
}

} // namespace tavo::app
