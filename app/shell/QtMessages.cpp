#include "app/shell/QtMessages.h"

#include <QApplication>
#include <QMessageBox>
#include <QString>

namespace tavo::app {

namespace {
QString ToQt(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}
constexpr const char* kCaption = "Tavoscope";
} // namespace

void QtMessages::Inform(std::string_view text) {
    QMessageBox::information(parent_, kCaption, ToQt(text));
}

Answer QtMessages::Ask(std::string_view text, Buttons buttons) {
    QMessageBox::StandardButtons set;
    switch (buttons) {
    case Buttons::Ok: set = QMessageBox::Ok; break;
    case Buttons::OkCancel: set = QMessageBox::Ok | QMessageBox::Cancel; break;
    case Buttons::YesNo: set = QMessageBox::Yes | QMessageBox::No; break;
    case Buttons::YesNoCancel: set = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel; break;
    }
    switch (QMessageBox::question(parent_, kCaption, ToQt(text), set)) {
    case QMessageBox::Ok: return Answer::Ok;
    case QMessageBox::Yes: return Answer::Yes;
    case QMessageBox::No: return Answer::No;
    default: return buttons == Buttons::YesNo ? Answer::No : Answer::Cancel;
    }
}

void QtMessages::Beep() { QApplication::beep(); }
void QtMessages::BeginWait() { QApplication::setOverrideCursor(Qt::WaitCursor); }
void QtMessages::EndWait() { QApplication::restoreOverrideCursor(); }

QtMessages& AppMessages() {
    static QtMessages messages;
    return messages;
}

} // namespace tavo::app
