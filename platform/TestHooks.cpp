/*
 * Each hook class installs itself in a file-level pointer when constructed and puts back the
 * pointer it displaced when destroyed, so hooks nest like a stack and the Active functions read
 * the top. Every answering method records its request first, then takes the front of its answer
 * queue or a fallback. PlayDrop sends Qt drag events to a window's client widget to stand in for a
 * user's drop.
 */
#include "platform/TestHooks.h"

#include "platform/OleData.h"
#include "platform/Window.h"

#include <QCoreApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QWidget>

#include <memory>

namespace {

// Null means no hook is installed. Hooks must be destroyed in reverse order of construction, since
// each destructor restores the pointer it displaced.
MessageBoxSink* g_messageBoxSink = nullptr;
FileDialogProvider* g_fileDialogProvider = nullptr;
ModalDialogInterceptor* g_modalDialogInterceptor = nullptr;
PopupMenuChooser* g_popupMenuChooser = nullptr;
DragDropPlayer* g_dragDropPlayer = nullptr;
PrintDialogProvider* g_printDialogProvider = nullptr;
PageSetupProvider* g_pageSetupProvider = nullptr;
PrintPreviewRecorder* g_printPreviewRecorder = nullptr;

// The answer a message box gives without a scripted one: its first button.
int DefaultAnswer(UINT buttons)
{
    // MB_OK and any type not listed answer IDOK.
    switch (buttons) {
    case MB_ABORTRETRYIGNORE: return IDABORT;
    // The save question: a test that did not plan for it saves nothing over its files.
    case MB_YESNOCANCEL: return IDNO;
    case MB_YESNO: return IDYES;
    case MB_RETRYCANCEL: return IDRETRY;
    default: return IDOK;
    }
}

// An empty queue returns the fallback; otherwise the front is moved out and removed.
template <class T>
T TakeFront(std::deque<T>& queue, T fallback)
{
    if (queue.empty()) return fallback;
    T front = std::move(queue.front());
    queue.pop_front();
    return front;
}

}  // namespace

// std::exchange installs this object and keeps the hook it replaced.
MessageBoxSink::MessageBoxSink() : previous_(std::exchange(g_messageBoxSink, this)) {}
MessageBoxSink::~MessageBoxSink() { g_messageBoxSink = previous_; }

int MessageBoxSink::Answer(const MessageBoxRequest& request)
{
    shown.push_back(request);
    // onShow runs before an answer is taken, so it may queue the answer for this very box.
    if (onShow) onShow(request);
    return TakeFront(answers, DefaultAnswer(request.buttons));
}

FileDialogProvider::FileDialogProvider() : previous_(std::exchange(g_fileDialogProvider, this)) {}
FileDialogProvider::~FileDialogProvider() { g_fileDialogProvider = previous_; }

std::optional<std::filesystem::path> FileDialogProvider::Answer(const FileDialogRequest& request)
{
    requests.push_back(request);
    return TakeFront(answers, std::optional<std::filesystem::path>());
}

ModalDialogInterceptor::ModalDialogInterceptor() : previous_(std::exchange(g_modalDialogInterceptor, this)) {}
ModalDialogInterceptor::~ModalDialogInterceptor() { g_modalDialogInterceptor = previous_; }

std::function<void(CDialog&)> ModalDialogInterceptor::NextScript(UINT templateId)
{
    shown.push_back(templateId);
    // The template id is recorded even when no script is left, and an empty function is then
    // returned.
    return TakeFront(scripts, std::function<void(CDialog&)>());
}

PrintDialogProvider::PrintDialogProvider() : previous_(std::exchange(g_printDialogProvider, this)) {}
PrintDialogProvider::~PrintDialogProvider() { g_printDialogProvider = previous_; }

std::optional<std::filesystem::path> PrintDialogProvider::Answer()
{
    ++shown;
    return TakeFront(answers, std::optional<std::filesystem::path>());
}

PageSetupProvider::PageSetupProvider() : previous_(std::exchange(g_pageSetupProvider, this)) {}
PageSetupProvider::~PageSetupProvider() { g_pageSetupProvider = previous_; }

std::optional<PageSetupChoice> PageSetupProvider::Answer(const QPageLayout& current)
{
    shown.push_back(current);
    return TakeFront(answers, std::optional<PageSetupChoice>());
}

PrintPreviewRecorder::PrintPreviewRecorder() : previous_(std::exchange(g_printPreviewRecorder, this)) {}
PrintPreviewRecorder::~PrintPreviewRecorder() { g_printPreviewRecorder = previous_; }

PopupMenuChooser::PopupMenuChooser() : previous_(std::exchange(g_popupMenuChooser, this)) {}
PopupMenuChooser::~PopupMenuChooser() { g_popupMenuChooser = previous_; }

UINT PopupMenuChooser::Answer(const PopupMenuRequest& request)
{
    requests.push_back(request);
    // An answer is used up even when it is refused. With answers {5} and item 5 greyed, the result
    // is 0 and the queue is empty.
    const UINT chosen = TakeFront(answers, 0u);
    for (const PopupMenuItem& item : request.items) {
        // The answer must match an enabled item with a nonzero id in this request; anything else
        // dismisses.
        if (item.id == chosen && item.id != 0 && item.enabled) return chosen;
    }
    return 0;
}

MessageBoxSink* ActiveMessageBoxSink() { return g_messageBoxSink; }
FileDialogProvider* ActiveFileDialogProvider() { return g_fileDialogProvider; }
ModalDialogInterceptor* ActiveModalDialogInterceptor() { return g_modalDialogInterceptor; }
PopupMenuChooser* ActivePopupMenuChooser() { return g_popupMenuChooser; }

DragDropPlayer::DragDropPlayer() : previous_(std::exchange(g_dragDropPlayer, this)) {}
DragDropPlayer::~DragDropPlayer()
{
    g_dragDropPlayer = previous_;
}

DROPEFFECT DragDropPlayer::Play(const COleDataSource& data, DROPEFFECT allowed)
{
    ++drags;
    // The drag is counted even when no play function is set.
    return play ? play(data, allowed) : DROPEFFECT_NONE;
}

Qt::DropAction DragDropPlayer::PlayData(const QMimeData& data, Qt::DropActions allowed)
{
    ++drags;
    return playData ? playData(data, allowed) : Qt::IgnoreAction;
}

DragDropPlayer* ActiveDragDropPlayer()
{
    return g_dragDropPlayer;
}

DROPEFFECT PlayDrop(CWnd* target, const COleDataSource& data, CPoint point, DWORD keyState, DROPEFFECT allowed)
{
    QWidget* client = target ? target->GetClientWidget() : nullptr;
    // A null target, or a window without a client widget, takes no drop.
    if (!client) return DROPEFFECT_NONE;
    // The MIME data lives until all three events have been sent.
    const std::unique_ptr<QMimeData> mime(data.MakeMimeData());
    Qt::DropActions actions;
    // Only the copy and move effects carry over; other allowed bits are dropped.
    if (allowed & DROPEFFECT_COPY) actions |= Qt::CopyAction;
    if (allowed & DROPEFFECT_MOVE) actions |= Qt::MoveAction;
    // Only MK_CONTROL is passed on; other key-state bits are ignored.
    const Qt::KeyboardModifiers modifiers = (keyState & MK_CONTROL) ? Qt::ControlModifier : Qt::NoModifier;
    const QPointF at(point.x, point.y);
    QDragEnterEvent enter(at.toPoint(), actions, mime.get(), Qt::LeftButton, modifiers);
    QCoreApplication::sendEvent(client, &enter);
    // A refused enter stops the drag before the move and drop. Whether the move event is accepted
    // is not checked.
    if (!enter.isAccepted()) return DROPEFFECT_NONE;
    QDragMoveEvent move(at.toPoint(), actions, mime.get(), Qt::LeftButton, modifiers);
    QCoreApplication::sendEvent(client, &move);
    QDropEvent drop(at, actions, mime.get(), Qt::LeftButton, modifiers);
    QCoreApplication::sendEvent(client, &drop);
    if (!drop.isAccepted()) return DROPEFFECT_NONE;
    // Any drop action other than move or copy gives DROPEFFECT_NONE.
    if (drop.dropAction() == Qt::MoveAction) return DROPEFFECT_MOVE;
    if (drop.dropAction() == Qt::CopyAction) return DROPEFFECT_COPY;
    return DROPEFFECT_NONE;
}

PrintDialogProvider* ActivePrintDialogProvider()
{
    return g_printDialogProvider;
}

PageSetupProvider* ActivePageSetupProvider()
{
    return g_pageSetupProvider;
}

PrintPreviewRecorder* ActivePrintPreviewRecorder()
{
    return g_printPreviewRecorder;
}
