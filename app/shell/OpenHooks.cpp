/*
 * Keeps the one shared browser hook, empty until assigned through the reference.
 */
#include "app/shell/OpenHooks.h"

namespace tavo::app {

BrowseDataDirectory& DataDirectoryBrowser() {
    static BrowseDataDirectory browser;
    return browser;
}

} // namespace tavo::app
