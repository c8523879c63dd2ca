#pragma once
// The About box: product name, version, the publisher's notice and OK.

#include <QDialog>
#include <filesystem>

namespace tavo::app {

inline constexpr const char* kProductName = "Tavoscope for Windows";
inline constexpr const char* kProductVersion = "Version 1.08a";
inline constexpr const char* kPublisherNotice =
    "Published by the Tavoscope authors.\n"
    "A workbench for preparing market time series as training data for "
    "neural-network forecasting tools.";

class CAboutDlg : public QDialog {
    Q_OBJECT
public:
    // startDir, when given, is shown: where the settings and libraries are.
    explicit CAboutDlg(QWidget* parent = nullptr, const std::filesystem::path& startDir = {});
};

} // namespace tavo::app
