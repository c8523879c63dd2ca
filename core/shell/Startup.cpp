#include "shell/Startup.h"

namespace tavo {

bool RunStartup(StartupHost& host, Messages& messages) {
    if (!host.LoadGridProvider()) {
        messages.Inform(kNoGridProviderText);
        return false;
    }
    if (!host.LoadPanelProvider()) {
        messages.Inform(kNoPanelProviderText);
        return false;
    }
    if (!host.CreateMainFrame()) return false;
    host.RecordStartDirectory();
    // A second try, as a box can fail for want of resources the first time.
    if (!host.ShowAboutBox()) host.ShowAboutBox();
    // A first start (or a damaged file) brings the small palette up once, so
    // the new user sees it.
    if (!host.ReadSettings()) host.ToggleSmallPalette();
    return true;
}

} // namespace tavo
