#pragma once
// The logic of the "Open File" dialog of the MetaStock, Computrac and CSI
// directories: the master listing, the File box, the load and chart
// options and OK's checks, which fill the LoadRequest. The Qt dialog (and
// tavo-batch) only show and drive it.

#include "formats/LoadRequest.h"
#include "formats/MasterListing.h"
#include "support/Messages.h"
#include "support/Settings.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace tavo {

inline constexpr const char* kBrowserDirectoryHint =
    "If the directory was deleted, select 'File/Open..' and click on the directory button to "
    "change the directory path.";
inline constexpr const char* kBrowserNoCount =
    "Error - number of total file less than zero.  If the directory was deleted, select "
    "'File/Open..' and click on the directory button to change the directory path.";
inline constexpr const char* kRowsBelowOne = "Error: nLoadRows<1";
inline constexpr const char* kFewRows = "Warning:  Not enough data rows.";
inline constexpr const char* kMasterGoneAtOk =
    "Error - The master file cannnot be found in the selected directory.";

// A listing line as the list box shows it: tabs expanded to tab stops.
std::string ExpandTabs(std::string_view line, int tabStop = 8);
// A listing line as the File box shows it: each run of tabs and blanks
// one blank, up to the end or the first line feed.
std::string FoldBlanks(std::string_view line);

class DataBrowser {
public:
    // fileType is 3 (CSI), 4 (MetaStock) or 5 (Computrac). The options
    // start from the settings, which OK updates.
    DataBrowser(std::int16_t fileType, std::filesystem::path directory, Settings& settings,
                bool stepMessages, Messages& messages);

    // Reads the master file into the listing. False when the dialog closes
    // at once, as cancelled (its messages have been shown).
    bool Open();

    const MasterListing& Listing() const { return listing_; }
    std::int16_t Count() const { return listing_.count; }
    std::int16_t Selected() const { return selected_; }
    // A click in the list: selects the entry and shows it in the File box.
    void Select(std::int32_t index);
    // A double click only selects.
    void DoubleClick(std::int32_t index);
    const std::string& FileBoxText() const { return fileBox_; }

    bool DisplayCharts() const { return displayCharts_; }
    bool LoadAll() const { return loadAll_; }
    // Either chart button toggles the display-charts flag; either load
    // button toggles load-all. The buttons show the flag afterwards.
    void ClickChartButton() { displayCharts_ = !displayCharts_; }
    void ClickLoadButton() { loadAll_ = !loadAll_; }
    const std::string& RowsText() const { return rowsText_; }
    void SetRowsText(std::string text) { rowsText_ = std::move(text); }

    // OK. True when the dialog closes with OK: the request then holds the
    // chosen security and the settings the load and chart options. False
    // when the dialog stays open.
    bool Ok(LoadRequest& request);

private:
    void ShowInFileBox();
    bool FillFromMaster(LoadRequest& request);

    std::int16_t fileType_;
    std::filesystem::path directory_;
    Settings& settings_;
    bool stepMessages_;
    Messages& messages_;
    MasterListing listing_;
    std::int16_t selected_ = 0;
    std::string fileBox_;
    bool displayCharts_;
    bool loadAll_;
    std::string rowsText_;
};

} // namespace tavo
