#pragma once
// The About box: product name, version, the publisher's notice and OK.

#include <QDialog>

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
    explicit CAboutDlg(QWidget* parent = nullptr);
};

} // namespace tavo::app
