#pragma once
// The object names of the data-directory browser's controls: its resource
// numbers, with the kind of control before them, which tests and scripts
// find the controls by.

namespace tavo::app {

struct DataBrowserIds {
    static constexpr const char* kList = "list1024";
    static constexpr const char* kFileBox = "edit100";
    static constexpr const char* kLoadAll = "radio1059";
    static constexpr const char* kLoadLast = "radio1060";
    static constexpr const char* kRowsBox = "edit1061";
    static constexpr const char* kCharts = "radio1056";
    static constexpr const char* kNoCharts = "radio1057";
};

} // namespace tavo::app
