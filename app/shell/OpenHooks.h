#pragma once
// Hooks through which the Open command reaches the parts that serve it.

#include "formats/LoadRequest.h"

#include <cstdint>
#include <functional>

namespace tavo::app {

class CMainFrame;

// The data-directory browser for types 3, 4 and 5: lists the directory's
// master file, takes the user's choice and load options into the request
// (and the settings' loadAll, rowsToLoad and display-charts flag). Returns
// true when the user pressed OK. Unset: the types cannot be opened.
using BrowseDataDirectory =
    std::function<bool(CMainFrame& frame, std::int16_t fileType, LoadRequest& request)>;
BrowseDataDirectory& DataDirectoryBrowser();

} // namespace tavo::app
