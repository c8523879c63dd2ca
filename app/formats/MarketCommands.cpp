// File Open's data-directory browser for the MetaStock, Computrac and CSI
// directories.

#include "app/formats/DataBrowserDialog.h"
#include "app/shell/CMainFrame.h"
#include "app/shell/OpenHooks.h"
#include "app/shell/QtMessages.h"

namespace tavo::app {

void RegisterMarketCommands() {
    DataDirectoryBrowser() = [](CMainFrame& frame, std::int16_t fileType, LoadRequest& request) {
        DataBrowser logic(fileType, request.directory, frame.AppSettings(), request.stepMessages,
                          AppMessages());
        if (!logic.Open()) return false;
        DataBrowserDialog dialog(logic, request, &frame);
        return dialog.exec() == QDialog::Accepted;
    };
}

} // namespace tavo::app
