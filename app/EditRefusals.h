// The message that tells the user why an edited value was refused, shown once the edit is over.
// A paste, a cut or a delete ends the edits of its cells one after another inside one command:
// their refusals make one message, the first refusal's, which says how many more cells were
// refused alike. User-interface thread only.
#pragma once

#include "platform/Window.h"

#include <string>

// Posted to the editor's window when a refusal waits to be shown; its handler calls Show.
constexpr UINT WM_EDIT_REFUSED = WM_USER + 7;

class EditRefusals
{
public:
    // Keeps a refusal's message. The first one after the last Show posts WM_EDIT_REFUSED to
    // owner, whose handler shows it when the command that refused it is over; without a window
    // to post to, it is shown at once.
    void Refuse(CWnd& owner, const std::string& message);
    // Shows the waiting message (MB_ICONEXCLAMATION), if any, and forgets it.
    void Show();
    // Whether a message waits.
    bool Waiting() const { return !first_.empty(); }

private:
    std::string first_;
    int more_ = 0;
};
