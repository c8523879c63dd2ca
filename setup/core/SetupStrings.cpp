/*
 * Turns the numbers of the installer's messages into the texts it shows. LoadSetupString searches
 * one constant table; Loaded copies the text found and cuts it to 199 characters, and the
 * MsgBoxText overloads put the arguments in. The cut comes before the filling, so a long path in a
 * message is not shortened by it. A number that is not in the table gives an empty text through
 * all of them, not an error.
 */
#include "SetupStrings.h"

#include "SetupInf.h"

#include <cstdio>
#include <string_view>

namespace tavo::setup {
namespace {

struct StringRow {
    int id;
    const char* text;
};

constexpr StringRow kStrings[] = {
    {IDS_NOMETER, "Cannot find the meter.dll file.  \nPlease verify the diskette."},
    {IDS_NOMEMORY, "Not enough memory to run Setup. \nClose some applications and try again."},
    {IDS_NOINF, "The %s file cannot be found. \nPlease verify the diskette."},
    // The disk is named by the destination: a drive letter has no meaning here.
    {IDS_NOSPACE, "The disk of %s contains %ldK of free disk space.\nSetup requies a minimum of "
                  "%ldK.\nPlease select another drive."},
    {IDS_NODIR, "The %s directory cannot be created.\nEnter another directory or try another "
                "drive."},
    {IDS_CONFIRMCANCEL,
     "Setup has not completed installing the program.\nAre you sure you want to cancel?"},
    {IDS_NOTINSTALLED, "The program was not successfully installed.\nPlease run Setup again."},
    {IDS_INSTALLED,
     "Setup has installed the program successfully\nand added it to the Program Manager."},
    {IDS_INSTALLEDNOPM, "Setup has installed the program successfully\nbut could not added it "
                        "to the Program Manager."},
    {IDS_COPYNOMEMORY,
     "Insufficient memroy to copy the files.\nClose some applications and try again."},
    {IDS_NODSTFILE, "Cannot create destination file.\nTry again or cancel Setup."},
    {IDS_COPYINCOMPLETE, "The %s file could not be copied completely.\nCheck the disk and "
                         "its free space, then try again or cancel Setup."},
    {IDS_BADINF, "The %s file cannot be installed as it stands:\n"},
    {IDS_RUNNING, "Setup is already running."},
    {IDS_INFTOOLONG, "The %s file is longer than 10,240 bytes, the most Setup reads.\nNothing "
                     "was installed."},
    {IDS_DIRLINK, "The %s directory is a link to another place.\nSetup installs only into "
                  "directories of the destination itself; remove the link or enter another "
                  "directory."},
};

// The text spells the limit out as 10,240 bytes, so a change of the constant stops the build here
// until the text is changed with it.
static_assert(kSetupInfMaxBytes == 10240, "IDS_INFTOOLONG names the limit");

// Strings are at most 199 characters, as the loader's buffer holds.
std::string Loaded(int id) {
    std::string s = LoadSetupString(id);
    if (s.size() > 199) s.resize(199);
    return s;
}

} // namespace

const char* LoadSetupString(int id) {
    for (const StringRow& row : kStrings)
        if (row.id == id) return row.text;
    // Never null, since Loaded builds a std::string from the result.
    return "";
}

std::string MsgBoxText(int id) {
    // A text without arguments is shown as it stands ("%%" never occurs).
    return Loaded(id);
}

std::string MsgBoxText(int id, const std::string& s) {
    const std::string format = Loaded(id);
    const std::size_t at = format.find("%s");
    if (at == std::string::npos) return format;
    // Only the first %s is replaced, and s goes in as it is, so a percent sign in a name stays
    // plain text. In IDS_NOINF the mark is at 4: four characters, the name, then the rest from 6
    // on.
    return format.substr(0, at) + s + format.substr(at + 2);
}

std::string MsgBoxText(int id, const std::string& where, long freeK, long neededK) {
    const std::string format = Loaded(id);
    // The format is the table's own text with %s, %ld and %ld; the path is
    // an argument, never part of the format.
    const int n = std::snprintf(nullptr, 0, format.c_str(), where.c_str(), freeK, neededK);
    // A negative count means the formatting failed; the unfilled text is returned then.
    if (n < 0) return format;
    // The first call only measured. The extra character is for the terminating zero that the
    // second call writes; the resize below drops it again.
    std::string out(static_cast<std::size_t>(n) + 1, '\0');
    std::snprintf(out.data(), out.size(), format.c_str(), where.c_str(), freeK, neededK);
    out.resize(static_cast<std::size_t>(n));
    return out;
}

} // namespace tavo::setup
