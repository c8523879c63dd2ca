// The help file as the help window shows it: every entry of its Contents
// leads to a section of the file, and every section is in the Contents.

#include "app/shell/CHelpWindow.h"

#include <QRegularExpression>
#include <QScrollBar>
#include <QSet>
#include <QTextBrowser>
#include <QtTest>
#include <fstream>
#include <sstream>

using namespace tavo::app;

class HelpContentsTest : public QObject {
    Q_OBJECT
private slots:
    void everyContentsEntryLeadsToItsSection();
};

void HelpContentsTest::everyContentsEntryLeadsToItsSection() {
    const QString path = TAVO_SOURCE_DIR "/data/TAVO.html";
    std::ifstream in(path.toStdString());
    std::ostringstream text;
    text << in.rdbuf();
    const QString html = QString::fromStdString(text.str());

    const qsizetype contentsAt = html.indexOf("<b>Contents:</b>");
    QVERIFY(contentsAt >= 0);
    const QString contents = html.mid(contentsAt, html.indexOf("</p>", contentsAt) - contentsAt);
    QSet<QString> listed, sections;
    for (const auto& m : QRegularExpression("href=\"#([a-z]+)\"").globalMatch(contents))
        listed << m.captured(1);
    for (const auto& m : QRegularExpression("<h2 id=\"([a-z]+)\"").globalMatch(html))
        sections << m.captured(1);
    QCOMPARE(listed, sections);
    // The topics a user looks for have their sections.
    for (const char* topic :
         {"csv", "training", "recipes", "undo", "gotorow", "chartimages", "charts", "statistics"})
        QVERIFY2(sections.contains(topic), topic);

    // In the window, each entry scrolls the page to its section's heading.
    CHelpWindow help;
    help.resize(700, 400);
    help.show();
    QVERIFY(QTest::qWaitForWindowExposed(&help));
    QVERIFY(help.ShowGuide(path));
    QTextBrowser* browser = help.Browser();
    QScrollBar* bar = browser->verticalScrollBar();
    int last = -1;
    for (const auto& m : QRegularExpression("href=\"#([a-z]+)\">([^<]+)<").globalMatch(contents)) {
        emit browser->anchorClicked(QUrl("#" + m.captured(1)));
        // Sections come in the order of the Contents, so the page moves on.
        QTRY_VERIFY2(bar->value() > last || bar->value() == bar->maximum(),
                     qPrintable(m.captured(1)));
        last = bar->value();
    }
    QVERIFY(last > 0);
}

QTEST_MAIN(HelpContentsTest)
#include "HelpContentsTest.moc"
