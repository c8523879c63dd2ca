#pragma once
// The object names of the controls of the directory-paths dialog and of
// the directory-selection dialog it opens. A type's row of boxes is named
// after the resource numbers its row in DirectoryPaths holds, with the
// kind of control before them; tests and scripts find the controls by
// these names.

#include "shell/DirectoryPaths.h"

#include <QString>

namespace tavo::app {

struct DirectoryPathsIds {
    static constexpr const char* kPanel = "panel";
    static constexpr const char* kStepMessages = "stepMessages";

    // The "Select" check box, the edit box and the directory button of a
    // row, or of the row of a file type (which must have one).
    static QString Select(const DirectoryPaths::Row& row) {
        return QString("select%1").arg(row.selectId);
    }
    static QString Edit(const DirectoryPaths::Row& row) {
        return QString("edit%1").arg(row.editId);
    }
    static QString Button(const DirectoryPaths::Row& row) {
        return QString("button%1").arg(row.buttonId);
    }
    static QString Select(std::int16_t type) { return Select(*DirectoryPaths::RowOfType(type)); }
    static QString Edit(std::int16_t type) { return Edit(*DirectoryPaths::RowOfType(type)); }
    static QString Button(std::int16_t type) { return Button(*DirectoryPaths::RowOfType(type)); }
};

struct DirectorySelectionIds {
    static constexpr const char* kHeading = "heading";
    static constexpr const char* kPath = "path";
    static constexpr const char* kFiles = "files";
    static constexpr const char* kDirectories = "directories";
};

} // namespace tavo::app
