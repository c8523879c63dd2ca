/*
 * Builds the About box once, in its constructor: icon and names on top, then the notice in a
 * sunken panel, the start directory if one was given, and OK.
 */
#include "app/shell/CAboutDlg.h"

#include "app/shell/ProgramIcon.h"

#include <QDialogButtonBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace tavo::app {

CAboutDlg::CAboutDlg(QWidget* parent, const std::filesystem::path& startDir) : QDialog(parent) {
    setObjectName("aboutBox");
    setWindowTitle("About Tavoscope");
    auto* outer = new QVBoxLayout(this);
    // Created without a parent; addLayout further down makes outer its owner.
    auto* head = new QHBoxLayout;
    auto* icon = new QLabel(this);
    icon->setObjectName("programIcon");
    icon->setPixmap(ProgramIcon().pixmap(48, 48));
    head->addWidget(icon, 0, Qt::AlignTop);
    auto* names = new QVBoxLayout;
    auto* name = new QLabel(kProductName, this);
    name->setObjectName("productName");
    QFont f = name->font();
    f.setBold(true);
    // A fifth larger than the dialog's own font: 10 points become 12.
    f.setPointSizeF(f.pointSizeF() * 1.2);
    name->setFont(f);
    auto* version = new QLabel(kProductVersion, this);
    version->setObjectName("productVersion");
    names->addWidget(name);
    names->addWidget(version);
    head->addLayout(names, 1);
    outer->addLayout(head);

    auto* panel = new QFrame(this);
    panel->setObjectName("publisherPanel");
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    auto* inPanel = new QVBoxLayout(panel);
    auto* notice = new QLabel(kPublisherNotice, panel);
    notice->setWordWrap(true);
    inPanel->addWidget(notice);
    outer->addWidget(panel);

    if (!startDir.empty()) {
        // Left out for the default empty path. Plain text format keeps characters such as & or <
        // in a path from being read as markup, and the text can be selected with the mouse for
        // copying.
        auto* where = new QLabel(QString("Settings and indicator libraries:\n%1")
                                     .arg(QString::fromStdString(startDir.string())),
                                 this);
        where->setObjectName("startDirectory");
        where->setTextFormat(Qt::PlainText);
        where->setWordWrap(true);
        where->setTextInteractionFlags(Qt::TextSelectableByMouse);
        outer->addWidget(where);
    }

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    // An empty icon takes away the one that some desktop styles put on OK.
    buttons->button(QDialogButtonBox::Ok)->setIcon(QIcon());
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    outer->addWidget(buttons);
    // With the width fixed, the wrapped labels grow downwards, so a long path makes the box taller
    // and not wider.
    setFixedWidth(380);
}

} // namespace tavo::app
