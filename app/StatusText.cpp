/*
 * Passes status text to the main window only when its runtime class is a frame window.
 */
#include "app/StatusText.h"

#include "platform/Application.h"
#include "platform/Frame.h"

void ShowStatus(const std::string& text)
{
    CWnd* main = AfxGetMainWnd();
    if (main && main->IsKindOf(&CFrameWnd::Runtime)) static_cast<CFrameWnd*>(main)->SetMessageText(text);
}
