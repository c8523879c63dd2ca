#pragma once
// The system clipboard as the edit commands see it: plain text only.

#include "editing/CopyBuffer.h"

namespace tavo::app {

class QtClipboard : public Clipboard {
public:
    bool HasText() const override;
    std::string Text() const override;
    void SetText(std::string_view text) override;
};

QtClipboard& AppClipboard();

} // namespace tavo::app
