#pragma once
// The logic of the directory-paths dialog (the file type to open and the
// seven data directories) and of the directory-selection dialog that
// browses for one directory. The Qt dialogs only show these.

#include "support/Settings.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace tavo {

class DirectoryPaths {
public:
    struct Row {
        std::int16_t type;
        int directory;       // Settings DataDirectory
        int selectId;        // its "Select" check box
        int editId;          // its edit box
        int buttonId;        // its directory button
        const char* button;  // the button's text
        const char* heading; // the directory-selection dialog's heading
    };
    static constexpr const char* kPanelText =
        "Click Open to open the selected directory.  Click on the directory buttons to change "
        "the directory paths.";
    static constexpr const char* kStepMessagesText = "Display message at each step";
    static constexpr int kStepMessagesId = 1121;

    // The rows in the dialog's order.
    static std::span<const Row> Rows();
    static const Row* RowOfType(std::int16_t type);

    // Opening: the directories and the last type from the settings; the
    // step-messages flag is off.
    explicit DirectoryPaths(const Settings& settings);

    std::int16_t ChosenType() const { return chosen_; }
    bool IsSelected(std::int16_t type) const { return type == chosen_; }
    // A click on a "Select" box: the boxes act as one radio group.
    void Select(std::int16_t type);
    bool StepMessages() const { return stepMessages_; }
    void ToggleStepMessages() { stepMessages_ = !stepMessages_; }

    const std::string& Directory(std::int16_t type) const;
    void SetDirectory(std::int16_t type, std::string text);

    // "Open": the edit boxes' texts become the settings' directories.
    void Accept(Settings& settings) const;

private:
    std::int16_t chosen_ = 4;
    bool stepMessages_ = false;
    std::array<std::string, kDirCount> directories_;
};

// The directory-selection dialog: a path, the files and the directories
// of the directory being browsed.
class DirectorySelection {
public:
    static constexpr const char* kCaption = "Directory Selection";
    static constexpr const char* kFilesLabel = "Files in current directory:";
    static constexpr const char* kDirectoriesLabel = "Click to select a directory:";

    DirectorySelection(std::string heading, std::string path);

    const std::string& Heading() const { return heading_; }
    const std::string& Path() const { return path_; }
    void SetPath(std::string path) { path_ = std::move(path); }
    // Plain files of the browsed directory, and its sub-directories after
    // "..", each sorted by name.
    const std::vector<std::string>& Files() const { return files_; }
    const std::vector<std::string>& Directories() const { return directories_; }
    // A click in the directory list: browse into that entry and show it
    // as the path.
    void SelectDirectory(const std::string& entry);
    // OK: the path typed or chosen.
    const std::string& Accept() const { return path_; }

private:
    void Refresh();

    std::string heading_;
    std::string path_;
    std::filesystem::path browsed_;
    std::vector<std::string> files_;
    std::vector<std::string> directories_;
};

} // namespace tavo
