#pragma once
// The program's start-up, step by step, over whatever provides the windows.

#include "support/Messages.h"

namespace tavo {

inline constexpr const char* kNoGridProviderText =
    "Cannot load grid.vbx.\nPlease place the file on the path.\n";
inline constexpr const char* kNoPanelProviderText =
    "Cannot load threed.vbx.\nPlease place the file on the path.\n";

// What start-up needs from the windowing side.
class StartupHost {
public:
    virtual ~StartupHost() = default;
    // The grid control and the 3-D panels, check boxes and frames.
    virtual bool LoadGridProvider() = 0;
    virtual bool LoadPanelProvider() = 0;
    // Creates the main window and shows it maximised.
    virtual bool CreateMainFrame() = 0;
    virtual void RecordStartDirectory() = 0;
    // Shows the About box modally; false when it could not be shown.
    virtual bool ShowAboutBox() = 0;
    // Reads the settings file; false when the defaults were taken.
    virtual bool ReadSettings() = 0;
    virtual void ToggleSmallPalette() = 0;
};

// Runs the steps in order. False when the program must end (a provider is
// missing, reported through messages, or the main window failed).
bool RunStartup(StartupHost& host, Messages& messages);

} // namespace tavo
