#pragma once
// A program manager for a freedesktop desktop: it takes the program
// manager's command texts and writes menu entries. A group is a
// ".directory" file and a menu merge file; an item is a ".desktop" file.

#include "DdeConversation.h"

#include <filesystem>
#include <string>
#include <vector>

namespace tavo::setup {

struct XdgDirs {
    std::filesystem::path dataHome;   // $XDG_DATA_HOME, ~/.local/share when unset
    std::filesystem::path configHome; // $XDG_CONFIG_HOME, ~/.config when unset
    // Empty paths when neither the variable nor HOME gives one.
    static XdgDirs FromEnvironment();
};

// Value escapes of the Desktop Entry format.
std::string DesktopStringValue(const std::string& text);
// The Exec value of a program path: quoted when it holds a reserved
// character, "%" doubled, then escaped as every string value.
std::string DesktopExecValue(const std::string& program);
// A text made valid UTF-8: bytes that are not are read as Latin-1, the
// character set of the texts of old setup files.
std::string AsUtf8(const std::string& text);
// A name for files: lower-case letters, digits and "-".
std::string DesktopFileStem(const std::string& text);

class DesktopMenu {
public:
    explicit DesktopMenu(XdgDirs dirs) : dirs_(std::move(dirs)) {}

    bool CreateGroup(const std::string& name, const std::string& groupFile);
    // Adds to the group created last; false without one.
    bool AddItem(const std::string& commandLine, const std::string& title,
                 const std::string& iconPath, int iconIndex);

    // Where the group's and items' files went.
    std::filesystem::path DirectoryFile() const;
    std::filesystem::path MenuFile() const;
    const std::vector<std::filesystem::path>& ItemFiles() const { return items_; }

private:
    bool WriteMenu();
    XdgDirs dirs_;
    std::string groupId_;
    std::vector<std::filesystem::path> items_;
};

// The server window, of class "PROGMAN": answers an initiate for the
// service and topic "PROGMAN" and runs the commands it is sent.
class CDesktopProgman : public DdeWindow {
public:
    CDesktopProgman(DdeSystem& system, XdgDirs dirs)
        : DdeWindow(system, "PROGMAN"), menu_(std::move(dirs)) {}
    intptr_t WndProc(const DdeMessage& m) override;
    const DesktopMenu& Menu() const { return menu_; }

private:
    bool Run(const std::string& commands);
    DesktopMenu menu_;
};

// The desktop the installer registers with: a program manager starts on the
// first initiate, writing under the XDG directories of the environment.
DdeSystem& DesktopDde();

} // namespace tavo::setup
