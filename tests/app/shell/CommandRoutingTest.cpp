// Every command the user can reach (a menu item, a key, a button of a bar or
// palette) has a handler: one that nobody carries out would stay disabled
// for good. The prompts without an item, key or button (the palette widths,
// the dialog bar's z order, the tool palette's switch) stay without one.

#include "app/shell/AppCommands.h"

#include <QtTest>
#include <algorithm>
#include <string>

using namespace tavo;
using namespace tavo::app;

class CommandRoutingTest : public QObject {
    Q_OBJECT
private slots:
    void everyCommandHasAHandler();
};

void CommandRoutingTest::everyCommandHasAHandler() {
    RegisterAllCommands();
    QStringList missing;
    auto onABar = [](std::int32_t id) {
        for (auto bar : {MainToolbarLong(), MainToolbarShort(), SizingBarButtons(),
                         SmallPaletteButtons(), ToolPaletteButtons()})
            if (std::find(bar.begin(), bar.end(), id) != bar.end()) return true;
        return false;
    };
    int reachable = 0;
    for (const CommandRow& row : CommandTable()) {
        if (row.text.empty() && row.keys[0].empty() && !onABar(row.id)) continue;
        ++reachable;
        const CommandHandler* handler = FindCommand(row.id);
        if (!handler || !handler->run)
            missing << QString("%1 %2").arg(row.id).arg(
                QString::fromUtf8(row.text.data(), static_cast<int>(row.text.size())));
    }
    QVERIFY(reachable > 0);
    QVERIFY2(missing.isEmpty(), qPrintable("no handler: " + missing.join(", ")));
}

QTEST_MAIN(CommandRoutingTest)
#include "CommandRoutingTest.moc"
