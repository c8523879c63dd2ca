/*
 * Shows the HTML guide in a text browser and decides for each clicked link whether it stays in
 * this window. ShowGuide loads the file and makes it the start of the history; later clicks arrive
 * at FollowLink, which opens the guide's own links here and hands the rest to openExternal. Back,
 * Forward and the window title follow the browser's signals, so they need no update from the code
 * that changes the page.
 */
#include "app/shell/CHelpWindow.h"

#include "app/shell/ScreenFit.h"

#include <QAction>
#include <QDesktopServices>
#include <QFileInfo>
#include <QKeySequence>
#include <QStyle>
#include <QTextBrowser>
#include <QToolBar>

namespace tavo::app {

CHelpWindow::CHelpWindow(QWidget* parent) : QMainWindow(parent, Qt::Window) {
    setObjectName("helpWindow");
    setWindowTitle("Tavoscope Help");
    // Closing only hides the window, so an owner that keeps a pointer to it can show it again.
    setAttribute(Qt::WA_DeleteOnClose, false);
    browser_ = new QTextBrowser(this);
    browser_->setObjectName("helpBrowser");
    // Every link is looked at first: the guide's own in this window, the
    // others outside.
    browser_->setOpenLinks(false);
    browser_->setOpenExternalLinks(false);
    setCentralWidget(browser_);
    openExternal = [](const QUrl& url) { return QDesktopServices::openUrl(url); };

    QToolBar* bar = addToolBar("Help");
    bar->setObjectName("helpToolbar");
    bar->setMovable(false);
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    back_ = bar->addAction(style()->standardIcon(QStyle::SP_ArrowBack), "Back");
    back_->setShortcuts({QKeySequence::Back, QKeySequence(Qt::Key_Backspace)});
    forward_ = bar->addAction(style()->standardIcon(QStyle::SP_ArrowForward), "Forward");
    forward_->setShortcut(QKeySequence::Forward);
    home_ = bar->addAction(style()->standardIcon(QStyle::SP_DirHomeIcon), "Contents");
    // There is no history yet; from here on the browser's two availability signals switch these
    // actions.
    back_->setEnabled(false);
    forward_->setEnabled(false);
    connect(back_, &QAction::triggered, browser_, &QTextBrowser::backward);
    connect(forward_, &QAction::triggered, browser_, &QTextBrowser::forward);
    connect(home_, &QAction::triggered, browser_, &QTextBrowser::home);
    connect(browser_, &QTextBrowser::backwardAvailable, back_, &QAction::setEnabled);
    connect(browser_, &QTextBrowser::forwardAvailable, forward_, &QAction::setEnabled);
    connect(browser_, &QTextBrowser::anchorClicked, this, &CHelpWindow::FollowLink);
    connect(browser_, &QTextBrowser::sourceChanged, this, [this] {
        const QString title = browser_->documentTitle();
        setWindowTitle(title.isEmpty() ? QString("Tavoscope Help") : title);
    });

    const QRect area = AvailableArea(parent);
    // With 800 by 600 pixels available this gives 720 by 540; a large screen gets 820 by 900.
    resize(std::min(820, area.width() * 9 / 10), std::min(900, area.height() * 9 / 10));
}

// A bare "#charts" has no scheme and so counts as relative, while https and mailto links have one
// and leave the window.
bool CHelpWindow::IsGuideLink(const QUrl& url) {
    // A place in the page ("#charts"), a page beside it, or a local file.
    return url.isRelative() || url.isLocalFile() || url.scheme() == "qrc";
}

void CHelpWindow::FollowLink(const QUrl& url) {
    if (IsGuideLink(url)) {
        // setSource adds the page to the history, which is what turns Back on.
        browser_->setSource(url);
    } else if (openExternal) {
        openExternal(url);
    }
}

bool CHelpWindow::ShowGuide(const QString& path) {
    const QFileInfo file(path);
    // Tested before the browser is touched, so a bad path leaves the page shown before in place.
    if (!file.isFile() || !file.isReadable()) return false;
    browser_->setSource(QUrl::fromLocalFile(file.absoluteFilePath()));
    browser_->clearHistory(); // Back leads nowhere from the start
    // A file that gives no text at all counts as unreadable, though the browser now shows it.
    return !browser_->toPlainText().isEmpty();
}

} // namespace tavo::app
