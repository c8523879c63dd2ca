#pragma once
// The program's own help window: the shipped user guide (HTML) in a text
// browser with its links, Back, Forward and Contents. Links that leave the
// guide (web pages, mail) go to the desktop's viewer.

#include <QMainWindow>
#include <QUrl>
#include <functional>

class QAction;
class QTextBrowser;

namespace tavo::app {

class CHelpWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit CHelpWindow(QWidget* parent = nullptr);

    // Shows the guide from its start (false when the file cannot be read).
    bool ShowGuide(const QString& path);
    QTextBrowser* Browser() const { return browser_; }
    QAction* BackAction() const { return back_; }
    QAction* ForwardAction() const { return forward_; }

    // Whether a link stays in this window: a page or place of the guide.
    static bool IsGuideLink(const QUrl& url);
    // Where links that leave the guide go (the desktop's viewer; tests
    // replace it).
    std::function<bool(const QUrl&)> openExternal;

private:
    void FollowLink(const QUrl& url);

    QTextBrowser* browser_;
    QAction* back_;
    QAction* forward_;
    QAction* home_;
};

} // namespace tavo::app
