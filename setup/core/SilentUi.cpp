#include "SilentUi.h"

#include "SetupStrings.h"

#include <cstdlib>
#include <fcntl.h>
#include <ostream>
#include <string>
#include <sys/file.h>
#include <unistd.h>

namespace tavo::setup {

MsgAnswer SilentUi::MsgBox(const std::string& text, MsgStyle style) {
    err_ << text << '\n' << std::flush;
    switch (style) {
    case MsgStyle::RetryCancel:
        return MsgAnswer::Cancel;
    case MsgStyle::YesNo:
        // The only question is whether to give up after a Cancel.
        return MsgAnswer::Yes;
    default:
        return MsgAnswer::Ok;
    }
}

std::optional<std::string> SilentUi::Welcome(const std::string&, const std::string& defDir) {
    if (welcomed_) return std::nullopt;
    welcomed_ = true;
    return defDir;
}

std::optional<std::string> SilentUi::InsertDisk(const std::string&, const MissingDisk& disk) {
    err_ << kInsertDiskText << " " << disk.diskLabel << ". " << MissingFileText(disk) << "\n"
         << std::flush;
    return std::nullopt;
}

int SilentExitCode(SetupOutcome outcome) {
    switch (outcome) {
    case SetupOutcome::Installed:
        return 0;
    case SetupOutcome::InstalledNoGroup:
        return 3;
    default:
        return 1;
    }
}

SingleInstance::SingleInstance() {
    // One lock per user: the runtime directory is the user's own.
    std::string dir;
    if (const char* run = std::getenv("XDG_RUNTIME_DIR"); run && *run == '/') dir = run;
    const std::string path = dir.empty()
                                 ? "/tmp/tavoscope-setup-" + std::to_string(::getuid()) + ".lock"
                                 : dir + "/tavoscope-setup.lock";
    fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    // Without a lock file to hold, nothing can tell: the run goes ahead.
    if (fd_ >= 0 && ::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd_);
        fd_ = -1;
        acquired_ = false;
    }
}

SingleInstance::~SingleInstance() {
    if (fd_ >= 0) ::close(fd_);
}

} // namespace tavo::setup
