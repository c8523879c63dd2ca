/*
 * Puts the installer's questions and copy progress on screen with Qt widgets. QtSetupUi is the
 * entry point: its question calls build a dialog on the stack, run it to its end and turn the
 * result into plain C++ values, while its status calls go to one long-lived CStatusDlg that is
 * made on first need. The copying runs in the caller, not here, so the status window paints and
 * takes clicks only when the caller comes back through PumpMessages or a blocking dialog runs. A
 * confirmed cancel is kept as the disabled state of the status window's button, which PumpMessages
 * reports and StatusShow clears.
 */
#include "app/SetupDialogs.h"

#include "SetupStrings.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>

namespace tavo::setup::app {
namespace {

// Takes red from bits 16 to 23, green from 8 to 15 and blue from the lowest eight: 0x0000FF gives
// pure blue. Higher bits are ignored.
QColor Rgb(unsigned rgb) {
    return QColor((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

} // namespace

// Centres the dialog across the screen but leaves only a third of the spare height above it. With
// a free area of 1920 x 1080 at 0,0 and a 400 x 300 dialog it goes to x 760, y 260. The size is
// adjusted first because the sums depend on it.
void PlaceDialog(QWidget* dialog) {
    dialog->adjustSize();
    QScreen* screen = dialog->screen() ? dialog->screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect free = screen->availableGeometry();
    const QSize size = dialog->frameSize().isValid() ? dialog->frameSize() : dialog->size();
    dialog->move(free.x() + (free.width() - size.width()) / 2,
                 free.y() + (free.height() - size.height()) / 3);
}

// Tries right, left, below and above the other window, in that order, and takes the first place
// where the whole dialog fits in the free screen area. With no visible window to stand beside, it
// is placed as if alone.
void PlaceBeside(QWidget* dialog, const QWidget* other) {
    if (!other || !other->isVisible()) {
        PlaceDialog(dialog);
        return;
    }
    dialog->adjustSize();
    QScreen* screen = other->screen() ? other->screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect free = screen->availableGeometry();
    const QRect busy = other->frameGeometry();
    // The dialog's frame is not there before it is shown: take the other's.
    const QMargins frame(
        other->geometry().left() - busy.left(), other->geometry().top() - busy.top(),
        busy.right() - other->geometry().right(), busy.bottom() - other->geometry().bottom());
    // move() positions the outer frame, so the borders must count in the size, or a dialog could
    // pass the fit test and still have its edge off the screen.
    const QSize size = dialog->size().grownBy(frame);
    constexpr int kGap = 12;
    // QRect::right() and bottom() name the last pixel inside, hence the + 1. A window at x 100 and
    // 400 wide has right() 499, so the dialog starts at 512 and pixels 500 to 511 stay free.
    const QPoint candidates[] = {
        {busy.right() + 1 + kGap, busy.top()},
        {busy.left() - kGap - size.width(), busy.top()},
        {busy.left(), busy.bottom() + 1 + kGap},
        {busy.left(), busy.top() - kGap - size.height()},
    };
    QPoint at = candidates[0];
    bool fits = false;
    for (const QPoint& p : candidates)
        if (free.contains(QRect(p, size))) {
            at = p;
            fits = true;
            break;
        }
    // Here the dialog may overlap the other window. Each axis is chosen on its own: if the
    // window's centre lies left of the screen's, the dialog goes to the right edge, otherwise, a
    // tie included, to the left one; likewise for bottom and top.
    if (!fits) {
        // No room on any side: the screen's corner farthest from the meter.
        at.setX(busy.center().x() < free.center().x() ? free.right() + 1 - size.width()
                                                      : free.left());
        at.setY(busy.center().y() < free.center().y() ? free.bottom() + 1 - size.height()
                                                      : free.top());
    }
    dialog->move(at);
}

CMeterWidget::CMeterWidget(QWidget* parent) : QWidget(parent) {
    setObjectName("meter");
    setMinimumHeight(fontMetrics().height() + 6);
}

// repaint() draws at once, where update() would wait for the event loop, which does not run while
// the caller is busy copying.
void CMeterWidget::SetPartsInJob(int parts) {
    meter_.SetPartsInJob(parts);
    repaint();
}

void CMeterWidget::SetPartsComplete(int parts) {
    meter_.SetPartsComplete(parts);
    repaint();
}

// Draws the same text twice at the same spot under two clips that meet at the bar's edge. At width
// 200 with a bar of 80, the first pass touches x 0 to 79 and the second 80 to 199, so a digit
// across the edge changes colour midway.
void CMeterWidget::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QRect all = rect();
    const int bar = meter_.BarWidth(all.width());
    p.fillRect(all, Rgb(MeterColours::kBackground));
    const QRect barRect(all.x(), all.y(), bar, all.height());
    p.fillRect(barRect, Rgb(MeterColours::kBar));
    // The percentage, centred: red where the bar is; where it is not yet,
    // in the bar's blue, so that the figure can be read from the start.
    const QString text = QString::fromStdString(meter_.Text());
    p.setClipRect(barRect);
    p.setPen(Rgb(MeterColours::kText));
    p.drawText(all, Qt::AlignCenter, text);
    p.setClipRect(QRect(all.x() + bar, all.y(), all.width() - bar, all.height()));
    p.setPen(Rgb(MeterColours::kBar));
    p.drawText(all, Qt::AlignCenter, text);
}

CWelcomeDlg::CWelcomeDlg(const QString& caption, const QString& defDir, QWidget* parent)
    : QDialog(parent) {
    setObjectName("welcomeDialog");
    setWindowTitle(caption);
    auto* outer = new QVBoxLayout(this);
    auto* t1 = new QLabel(kWelcomeText1, this);
    t1->setWordWrap(true);
    auto* t2 = new QLabel(kWelcomeText2, this);
    t2->setWordWrap(true);
    outer->addWidget(t1);
    outer->addSpacing(8);
    outer->addWidget(t2);
    auto* row = new QHBoxLayout;
    auto* label = new QLabel(kWelcomeCopyTo, this);
    edit_ = new QLineEdit(this);
    edit_->setObjectName("edit101");
    edit_->setMaxLength(kWelcomeEditMax);
    edit_->setText(defDir);
    label->setBuddy(edit_);
    row->addWidget(label);
    row->addWidget(edit_, 1);
    outer->addLayout(row);
    auto* buttons = new QDialogButtonBox(this);
    ok_ = buttons->addButton("&OK", QDialogButtonBox::AcceptRole);
    buttons->addButton("&Cancel", QDialogButtonBox::RejectRole);
    ok_->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Keeps OK in step with WelcomeOkEnabled on every edit.
    const auto update = [this] { ok_->setEnabled(WelcomeOkEnabled(edit_->text().toStdString())); };
    connect(edit_, &QLineEdit::textChanged, this, update);
    // The starting text was set before the signal was connected, so the button's first state has
    // to be worked out by hand.
    update();
    outer->addWidget(buttons);
    setMinimumWidth(fontMetrics().averageCharWidth() * 60);
}

QString CWelcomeDlg::Text() const {
    return edit_->text();
}

CInsertDiskDlg::CInsertDiskDlg(const QString& caption, const MissingDisk& missing, QWidget* parent)
    : QDialog(parent) {
    setObjectName("insertDiskDialog");
    setWindowTitle(caption);
    auto* grid = new QGridLayout(this);
    auto* icon = new QLabel(this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_DriveFDIcon).pixmap(32, 32));
    grid->addWidget(icon, 0, 0, 3, 1, Qt::AlignTop);
    grid->addWidget(new QLabel(kInsertDiskText, this), 0, 1);
    auto* disk = new QLabel(QString::fromStdString(missing.diskLabel), this);
    disk->setObjectName("text102");
    // Without this QLabel guesses the format, and a label that looks like rich text would be
    // rendered instead of shown as written.
    disk->setTextFormat(Qt::PlainText);
    QFont f = disk->font();
    f.setBold(true);
    disk->setFont(f);
    grid->addWidget(disk, 1, 1);
    // Which file is missing, and where setup looked for it.
    auto* file = new QLabel(QString::fromStdString(MissingFileText(missing)), this);
    file->setObjectName("missingFile");
    file->setTextFormat(Qt::PlainText);
    file->setWordWrap(true);
    grid->addWidget(file, 2, 1);
    edit_ = new QLineEdit(this);
    edit_->setObjectName("edit105");
    // A longer source than one may type is shown whole, not cut to a
    // directory that is not there.
    const QString suggested = QString::fromStdString(missing.suggestedSource);
    // Must come before setText, which cuts to the limit in force. The limit only ever grows past
    // kSourceEditMax, and only as far as the suggested path needs.
    edit_->setMaxLength(std::max<int>(kSourceEditMax, static_cast<int>(suggested.size())));
    edit_->setText(suggested);
    grid->addWidget(edit_, 3, 1);
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton("&OK", QDialogButtonBox::AcceptRole)->setDefault(true);
    buttons->addButton("&Cancel", QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    grid->addWidget(buttons, 4, 0, 1, 2);
    setMinimumWidth(fontMetrics().averageCharWidth() * 60);
}

QString CInsertDiskDlg::Source() const {
    return edit_->text();
}

void CInsertDiskDlg::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    QApplication::beep();
}

// Keeps a reference to ui for the cancel question, so ui must outlive the dialog. It is not modal,
// since show() has to return for the copying to go on.
CStatusDlg::CStatusDlg(const QString& caption, SetupUi& ui, QWidget* parent)
    : QDialog(parent), ui_(ui) {
    setObjectName("statusDialog");
    setWindowTitle(caption);
    setModal(false);
    auto* outer = new QVBoxLayout(this);
    step_ = new QLabel(this);
    step_->setObjectName("text103");
    item_ = new QLabel(this);
    item_->setObjectName("text104");
    item_->setTextFormat(Qt::PlainText);
    step_->setTextFormat(Qt::PlainText);
    meter_ = new CMeterWidget(this);
    outer->addWidget(step_);
    outer->addWidget(item_);
    outer->addWidget(meter_);
    auto* row = new QHBoxLayout;
    cancel_ = new QPushButton("&Cancel", this);
    row->addStretch();
    row->addWidget(cancel_);
    row->addStretch();
    outer->addLayout(row);
    connect(cancel_, &QPushButton::clicked, this, &CStatusDlg::OnCancel);
    setMinimumWidth(fontMetrics().averageCharWidth() * 60);
}

// Enabling the button also forgets an earlier confirmed cancel; without that a second run would
// stop at its first PumpMessages.
void CStatusDlg::Reset() {
    cancel_->setEnabled(true);
    step_->clear();
    item_->clear();
    meter_->SetPartsInJob(0);
    meter_->SetPartsComplete(0);
}

void CStatusDlg::SetStep(const QString& text) {
    step_->setText(text);
}
void CStatusDlg::SetItem(const QString& text) {
    item_->setText(text);
}
// The disabled button is the flag itself, so nothing else may disable it. Once true, it stays so
// until Reset.
bool CStatusDlg::CancelConfirmed() const {
    return !cancel_->isEnabled();
}

// Shared by the button, Escape and the window's close box. After a yes, further requests are
// dropped, so the question is not asked again.
void CStatusDlg::OnCancel() {
    if (!cancel_->isEnabled()) return;
    if (ConfirmStatusCancel(ui_)) cancel_->setEnabled(false);
}

// QDialog calls this on Escape. The base version is left out on purpose, as it would hide the
// window while the copying still runs.
void CStatusDlg::reject() {
    OnCancel();
}

// The event is refused whatever the answer; the window goes away through StatusHide.
void CStatusDlg::closeEvent(QCloseEvent* e) {
    e->ignore();
    OnCancel();
}

QtSetupUi::QtSetupUi() = default;

// The status window has no parent widget, so nothing else deletes it.
QtSetupUi::~QtSetupUi() {
    delete status_;
}

MsgAnswer QtSetupUi::MsgBox(const std::string& text, MsgStyle style) {
    QMessageBox box;
    box.setWindowTitle(kSetupCaption);
    box.setText(QString::fromStdString(text));
    switch (style) {
    case MsgStyle::Info:
        box.setIcon(QMessageBox::Information);
        box.setStandardButtons(QMessageBox::Ok);
        break;
    case MsgStyle::Warning:
        box.setIcon(QMessageBox::Warning);
        box.setStandardButtons(QMessageBox::Ok);
        break;
    case MsgStyle::RetryCancel:
        box.setIcon(QMessageBox::Warning);
        box.setStandardButtons(QMessageBox::Retry | QMessageBox::Cancel);
        break;
    case MsgStyle::YesNo:
        box.setIcon(QMessageBox::Question);
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        break;
    }
    switch (box.exec()) {
    case QMessageBox::Retry:
        return MsgAnswer::Retry;
    case QMessageBox::Yes:
        return MsgAnswer::Yes;
    case QMessageBox::No:
        return MsgAnswer::No;
    case QMessageBox::Cancel:
        return MsgAnswer::Cancel;
    // Takes in OK and any result not listed above. Where there was a choice, the answer is the one
    // that declines.
    default:
        return style == MsgStyle::RetryCancel ? MsgAnswer::Cancel
               : style == MsgStyle::YesNo     ? MsgAnswer::No
                                              : MsgAnswer::Ok;
    }
}

// caption_ must be set before Status(), because the status window takes its title only when it is
// created. Cancel gives nullopt, which differs from an accepted text.
std::optional<std::string> QtSetupUi::Welcome(const std::string& caption,
                                              const std::string& defDir) {
    caption_ = QString::fromStdString(caption);
    Status();
    CWelcomeDlg dlg(caption_, QString::fromStdString(defDir));
    PlaceDialog(&dlg);
    if (dlg.exec() != QDialog::Accepted) return std::nullopt;
    return dlg.Text().toStdString();
}

// status_ may still be null here; the dialog then has no parent and PlaceBeside centres it.
std::optional<std::string> QtSetupUi::InsertDisk(const std::string& caption,
                                                 const MissingDisk& disk) {
    CInsertDiskDlg dlg(QString::fromStdString(caption), disk, status_);
    // The copy meter stays in sight beside the question.
    PlaceBeside(&dlg, status_);
    if (dlg.exec() != QDialog::Accepted) return std::nullopt;
    return dlg.Source().toStdString();
}

CStatusDlg* QtSetupUi::Status() {
    if (!status_) status_ = new CStatusDlg(caption_, *this);
    return status_;
}

// Status() comes first, as it makes sure status_ is not null for the lines after it. The events
// are processed so that the window gets drawn before the caller starts its work.
void QtSetupUi::StatusShow() {
    Status()->Reset();
    PlaceDialog(status_);
    status_->show();
    QApplication::processEvents();
}

void QtSetupUi::StatusHide() {
    Status()->hide();
}
void QtSetupUi::StatusStep(const std::string& text) {
    Status()->SetStep(QString::fromStdString(text));
}
void QtSetupUi::StatusItem(const std::string& text) {
    Status()->SetItem(QString::fromStdString(text));
}
void QtSetupUi::StatusJob(int parts) {
    Status()->Bar()->SetPartsInJob(parts);
}
void QtSetupUi::StatusComplete(int parts) {
    Status()->Bar()->SetPartsComplete(parts);
}

// A click on Cancel is handled inside processEvents, including the question it raises, so this
// call can block until the user answers. The caller has to call it regularly and stop when it
// returns true.
bool QtSetupUi::PumpMessages() {
    QApplication::processEvents();
    return Status()->CancelConfirmed();
}

} // namespace tavo::setup::app
