/*
 * Plays the program manager's side of the conversation on a freedesktop desktop by turning group
 * and item commands into menu files. A message enters at CDesktopProgman::WndProc, Run parses its
 * text and calls DesktopMenu, and the result goes back as an acknowledgement. CreateGroup has to
 * come first: it sets the group id that the file names are built from and empties the item list.
 * AddItem then writes one desktop entry and the whole menu file again. DesktopDde makes this
 * server startable under the name PROGMAN.
 */
#include "DesktopMenu.h"

#include "support/AtomicFile.h"
#include "support/TextCase.h"

#include <cctype>
#include <cstdlib>
#include <set>
#include <system_error>

namespace fs = std::filesystem;

namespace tavo::setup {
namespace {

std::string XmlEscape(const std::string& s) {
    std::string out;
    for (char c : s) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

// Through the core's safe writer: the new file is synced before it
// replaces the old one, so a crash never leaves an empty menu file. A link
// at the target is replaced, as a rename over it always did.
bool WriteFileAtomically(const fs::path& path, const std::string& text) {
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    // create_directories also returns false for a directory that already exists, so only the error
    // code tells of a failure.
    if (ec) return false;
    return tavo::WriteFileAtomically(path, text, nullptr, LinkAtTarget::Replace);
}

fs::path FromVariable(const char* name, const char* underHome) {
    const char* v = std::getenv(name);
    // XDG base directories are absolute; a relative value is ignored.
    if (v && *v == '/') return v;
    const char* home = std::getenv("HOME");
    if (home && *home) return fs::path(home) / underHome;
    // With neither variable usable the path is empty, which CreateGroup refuses.
    return {};
}

} // namespace

XdgDirs XdgDirs::FromEnvironment() {
    return {FromVariable("XDG_DATA_HOME", ".local/share"),
            FromVariable("XDG_CONFIG_HOME", ".config")};
}

std::string DesktopStringValue(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\r':
            out += "\\r";
            break;
        case ' ':
            // Readers skip blanks after the equals sign, so a leading one would be lost unless
            // written as \s.
            out += i == 0 ? "\\s" : " ";
            break;
        default:
            out += c;
        }
    }
    return out;
}

// Takes the whole text as one program path, so blanks in it are quoted and do not separate
// arguments. Two layers are applied in turn: /opt/My $App is first quoted as "/opt/My \$App", then
// the string escape doubles the backslash to give "/opt/My \\$App".
std::string DesktopExecValue(const std::string& program) {
    static const std::string reserved = " \t\n\"'\\><~|&;$*?#()`";
    std::string arg;
    if (program.find_first_of(reserved) == std::string::npos) {
        arg = program;
    } else {
        arg = "\"";
        for (char c : program) {
            if (c == '"' || c == '`' || c == '$' || c == '\\') arg += '\\';
            arg += c;
        }
        arg += "\"";
    }
    // A percent sign starts a field code in Exec, so a literal one is doubled: 100% becomes 100%%.
    std::string percent;
    for (char c : arg) {
        percent += c;
        if (c == '%') percent += '%';
    }
    // The string escapes come on top of the quoting: "\\" inside quotes is
    // written "\\\\".
    std::string out;
    for (char c : percent) {
        if (c == '\\')
            out += "\\\\";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\t')
            out += "\\t";
        else if (c == '\r')
            out += "\\r";
        else
            out += c;
    }
    return out;
}

// Keeps sequences whose lead and continuation bytes fit together and converts any other byte on
// its own, as a Latin-1 character: a lone 0xE9 becomes 0xC3 0xA9.
std::string AsUtf8(const std::string& text) {
    std::string out;
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    for (std::size_t i = 0; i < n;) {
        const unsigned char c = s[i];
        std::size_t len = c < 0x80         ? 1
                          : (c >> 5) == 6  ? 2
                          : (c >> 4) == 14 ? 3
                          : (c >> 3) == 30 ? 4
                                           : 0;
        bool ok = len != 0 && i + len <= n;
        for (std::size_t k = 1; ok && k < len; ++k)
            ok = (s[i + k] & 0xC0) == 0x80;
        // Lead bytes 0xC0 and 0xC1 could only encode ASCII in two bytes, which UTF-8 forbids.
        if (ok && len == 2) ok = c >= 0xC2;
        if (ok) {
            out.append(text, i, len);
            i += len;
        } else {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
            ++i;
        }
    }
    return out;
}

// Runs of anything but ASCII letters and digits become one dash, with none at either end: My App
// (2) gives my-app-2. No slash or dot gets through, so the result cannot name another directory.
// It is empty when no ASCII letter or digit is present, so callers need a fallback.
std::string DesktopFileStem(const std::string& text) {
    std::string out;
    for (unsigned char c : text) {
        if (std::isalnum(c) && c < 0x80)
            out += static_cast<char>(std::tolower(c));
        else if (!out.empty() && out.back() != '-')
            out += '-';
    }
    while (!out.empty() && out.back() == '-')
        out.pop_back();
    return out;
}

fs::path DesktopMenu::DirectoryFile() const {
    return dirs_.dataHome / "desktop-directories" / (groupId_ + ".directory");
}

fs::path DesktopMenu::MenuFile() const {
    return dirs_.configHome / "menus" / "applications-merged" / (groupId_ + ".menu");
}

bool DesktopMenu::CreateGroup(const std::string& name, const std::string& groupFile) {
    if (dirs_.dataHome.empty() || dirs_.configHome.empty() || name.empty()) return false;
    // The group file's name without its extension identifies the group, as
    // the group file did; without one, the group's name.
    std::string stem = groupFile;
    // TOOLS.GRP gives TOOLS and finally setup-tools. A dot in first place does not count as the
    // start of an extension, so .grp keeps its text.
    if (const std::size_t dot = stem.rfind('.'); dot != std::string::npos && dot > 0)
        stem.resize(dot);
    groupId_ = DesktopFileStem(stem.empty() ? name : stem);
    if (groupId_.empty()) groupId_ = DesktopFileStem(name);
    if (groupId_.empty()) groupId_ = "group";
    groupId_ = "setup-" + groupId_;
    // The new menu starts without items; entry files already on disk stay there but are not listed
    // until AddItem writes them again.
    items_.clear();
    const std::string entry = "[Desktop Entry]\n"
                              "Type=Directory\n"
                              "Name=" +
                              DesktopStringValue(AsUtf8(name)) + "\n";
    return WriteFileAtomically(DirectoryFile(), entry) && WriteMenu();
}

bool DesktopMenu::WriteMenu() {
    // Menu parsers need no document type; the root element names the format.
    std::string menu = "<!DOCTYPE Menu>\n"
                       "<Menu>\n"
                       "  <Name>Applications</Name>\n"
                       "  <Menu>\n"
                       "    <Name>" +
                       XmlEscape(groupId_) +
                       "</Name>\n"
                       "    <Directory>" +
                       XmlEscape(groupId_) +
                       ".directory</Directory>\n"
                       "    <Include>\n";
    // An entry directly in the applications directory is identified by its plain file name, so the
    // path is left off.
    for (const fs::path& item : items_)
        menu += "      <Filename>" + XmlEscape(item.filename().string()) + "</Filename>\n";
    menu += "    </Include>\n"
            "  </Menu>\n"
            "</Menu>\n";
    return WriteFileAtomically(MenuFile(), menu);
}

bool DesktopMenu::AddItem(const std::string& commandLine, const std::string& title,
                          const std::string& iconPath, int /*iconIndex*/) {
    if (groupId_.empty() || commandLine.empty() || title.empty()) return false;
    std::string stem = DesktopFileStem(title);
    if (stem.empty()) stem = "item";
    fs::path file = dirs_.dataHome / "applications" / (groupId_ + "-" + stem + ".desktop");
    // Titles with the same stem would overwrite each other, so a second Read Me ends in read-me-2.
    // Only the current list is checked: a file left on disk from before is replaced.
    for (int n = 2; std::find(items_.begin(), items_.end(), file) != items_.end(); ++n)
        file = dirs_.dataHome / "applications" /
               (groupId_ + "-" + stem + "-" + std::to_string(n) + ".desktop");
    const fs::path program(commandLine);
    std::string entry = "[Desktop Entry]\n"
                        "Type=Application\n"
                        "Name=" +
                        DesktopStringValue(AsUtf8(title)) +
                        "\n"
                        "Exec=" +
                        DesktopExecValue(commandLine) +
                        "\n"
                        "Path=" +
                        DesktopStringValue(program.parent_path().string()) + "\n";
    // A program file carries no icon of its own here: the desktop's default
    // stands for it.
    if (!iconPath.empty() && iconPath != commandLine)
        entry += "Icon=" + DesktopStringValue(iconPath) + "\n";
    entry += "Terminal=false\n";
    if (!WriteFileAtomically(file, entry)) return false;
    // Listed only once its file is written, so the menu does not name an entry that failed.
    items_.push_back(file);
    return WriteMenu();
}

bool CDesktopProgman::Run(const std::string& text) {
    // The whole text is parsed before the first command runs, so a malformed one changes nothing.
    // A command that fails stops the rest, but what ran before it stays.
    const auto commands = ParseDdeCommands(text);
    if (!commands) return false;
    for (const DdeCommand& c : *commands) {
        bool ok = false;
        if (EqualsIgnoringCase(c.name, "creategroup") &&
            (c.args.size() == 1 || c.args.size() == 2)) {
            ok = menu_.CreateGroup(c.args[0], c.args.size() == 2 ? c.args[1] : std::string());
        } else if (EqualsIgnoringCase(c.name, "additem") && !c.args.empty() && c.args.size() <= 4) {
            // Missing arguments become empty: AddItem refuses an empty title, while an empty icon
            // just leaves out its line.
            const std::string title = c.args.size() > 1 ? c.args[1] : std::string();
            const std::string icon = c.args.size() > 2 ? c.args[2] : std::string();
            const int index = c.args.size() > 3 ? std::atoi(c.args[3].c_str()) : 0;
            ok = menu_.AddItem(c.args[0], title, icon, index);
        }
        if (!ok) return false;
    }
    return true;
}

intptr_t CDesktopProgman::WndProc(const DdeMessage& m) {
    switch (m.msg) {
    case WM_DDE_INITIATE:
        // An empty application or topic matches too. The answer is sent, not posted, because the
        // client tests for a server as soon as its broadcast returns.
        if ((m.application.empty() || EqualsIgnoringCase(m.application, "progman")) &&
            (m.topic.empty() || EqualsIgnoringCase(m.topic, "progman")))
            system_.Send(m.from, {.msg = WM_DDE_ACK,
                                  .from = Handle(),
                                  .application = "PROGMAN",
                                  .topic = "PROGMAN"});
        return 0;
    case WM_DDE_EXECUTE: {
        const bool ok = Run(m.command);
        // Posted, because the client is inside WaitFor, which looks for its answer only in the
        // queue.
        system_.Post(m.from, {.msg = WM_DDE_ACK,
                              .from = Handle(),
                              .status = static_cast<uint16_t>(ok ? kDdeAckPositive : 0)});
        return 0;
    }
    case WM_DDE_TERMINATE:
        // The reply lets the client's destructor stop waiting. This window stays, ready for
        // another conversation.
        system_.Post(m.from, {.msg = WM_DDE_TERMINATE, .from = Handle()});
        return 0;
    default:
        return 0;
    }
}

DdeSystem& DesktopDde() {
    static DdeSystem system;
    // The initialiser of a static runs once, so the program is registered on the first call only.
    // The directories are read from the environment when the server is started, not here.
    static const bool added = [] {
        system.AddStartable("PROGMAN", [](DdeSystem& s) -> std::unique_ptr<DdeWindow> {
            return std::make_unique<CDesktopProgman>(s, XdgDirs::FromEnvironment());
        });
        return true;
    }();
    (void)added;
    return system;
}

} // namespace tavo::setup
