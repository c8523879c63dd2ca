#pragma once
// The installer without windows, for scripts: the destination is given (or
// the default taken), a missing disk or file answers Cancel, every message
// goes to standard error.

#include "SetupFlow.h"

#include <iosfwd>

namespace tavo::setup {

class SilentUi : public SetupUi {
public:
    explicit SilentUi(std::ostream& err) : err_(err) {}
    MsgAnswer MsgBox(const std::string& text, MsgStyle style) override;
    // The proposed destination, once: a second showing means the first was
    // refused, and a script has no other to give.
    std::optional<std::string> Welcome(const std::string& caption,
                                       const std::string& defDir) override;
    std::optional<std::string> InsertDisk(const std::string& caption,
                                          const MissingDisk& disk) override;
    void StatusShow() override {}
    void StatusHide() override {}
    void StatusStep(const std::string&) override {}
    void StatusItem(const std::string&) override {}
    void StatusJob(int) override {}
    void StatusComplete(int) override {}
    bool PumpMessages() override { return false; }

private:
    std::ostream& err_;
    bool welcomed_ = false;
};

// The exit code of a silent run: 0 installed and registered, 1 not
// installed, 3 installed without its menu entries.
int SilentExitCode(SetupOutcome outcome);

// Held while an installer runs: false when another one holds it already.
class SingleInstance {
public:
    SingleInstance();
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;
    bool Acquired() const { return acquired_; }

private:
    int fd_ = -1;
    bool acquired_ = true;
};

} // namespace tavo::setup
