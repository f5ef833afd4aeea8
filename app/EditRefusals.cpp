/*
 * Queues refusal messages and shows them as one box, counting those that arrive while one waits.
 */
#include "app/EditRefusals.h"

#include "datalib/EditRanges.h"
#include "platform/Application.h"

void EditRefusals::Refuse(CWnd& owner, const std::string& message)
{
    if (message.empty()) return;
    if (Waiting()) {
        ++more_;
        return;
    }
    first_ = message;
    more_ = 0;
    // With no window, or when the post fails, the message is shown at once.
    if (!owner.GetSafeHwnd() || !owner.PostMessage(WM_EDIT_REFUSED)) Show();
}

void EditRefusals::Show()
{
    if (!Waiting()) return;
    std::string text = std::move(first_);
    if (more_ > 0) text += "\n\n" + VQXEditRanges::AlsoRefused(more_);
    first_.clear();
    more_ = 0;
    AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
}
