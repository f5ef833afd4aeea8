/*
 * Ties each CWnd to a QWidget and turns the widget's Qt events into window messages. Two
 * registries map handles and widgets back to their objects. SendMessage, PostMessage and the event
 * handlers all go through Dispatch, which runs WindowProc: first the object's message table, then
 * OnWndMsg's switch to the virtual On handlers, whose base versions reach DefWindowProc through
 * Default. Custom-drawn windows draw into an off-screen image whose invalid region WM_PAINT
 * serves, and paint events copy that image to the screen. Any handler may destroy its window or
 * delete its object, so callers keep a copy of the shared alive_ flag and check it, and the handle
 * lookup, after every dispatch.
 */
#include "platform/Window.h"

#include "platform/Cursor.h"
#include "platform/DeviceContext.h"
#include "platform/Frame.h"
#include "platform/Mnemonics.h"
#include "platform/NonClientArea.h"
#include "platform/Text.h"
#include "platform/UiThread.h"
#include "platform/WindowWidget.h"

#include <QAbstractButton>
#include <QApplication>
#include <QContextMenuEvent>
#include <QGroupBox>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPointer>
#include <QTimerEvent>
#include <QWheelEvent>

#include <algorithm>
#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace {

// Live windows by handle and by widget (user-interface thread only).
std::unordered_map<HWND, CWnd*> g_byHandle;
std::unordered_map<const QWidget*, CWnd*> g_byWidget;
// Each window takes the next number, so a handle kept after its window has gone looks up nothing
// instead of reaching a newer window.
std::atomic<std::uintptr_t> g_nextHandle{0x10000};
// Stored as a handle: once DetachWidget drops the window, FromHandle gives null for it.
HWND g_capture = nullptr;
// Handed to the next window that gains focus as WM_SETFOCUS's wParam, and cleared at that point.
HWND g_lastFocusLost = nullptr;
// The modifiers and buttons of the input event translated last (GetKeyState).
Qt::KeyboardModifiers g_modifiers;
Qt::MouseButtons g_buttons;
// ClipCursor's rectangle (screen coordinates) while the capture lasts.
std::optional<CRect> g_clip;

// Window text of static controls keeps its '&' prefixes here; the label shows them stripped.
constexpr const char* RawTextProperty = "vasquil.rawText";

HWND NewHandle()
{
    return reinterpret_cast<HWND>(g_nextHandle.fetch_add(1));
}

// Builds the wParam of mouse messages. For example, the left button held with Shift gives
// MK_LBUTTON | MK_SHIFT. Alt has no flag here.
UINT KeyFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers)
{
    UINT flags = 0;
    if (buttons & Qt::LeftButton) flags |= MK_LBUTTON;
    if (buttons & Qt::RightButton) flags |= MK_RBUTTON;
    if (buttons & Qt::MiddleButton) flags |= MK_MBUTTON;
    if (modifiers & Qt::ShiftModifier) flags |= MK_SHIFT;
    if (modifiers & Qt::ControlModifier) flags |= MK_CONTROL;
    return flags;
}

struct KeyName
{
    int qtKey;
    UINT virtualKey;
};

// Only keys whose virtual key differs from their Qt code. Return and keypad Enter both give
// VK_RETURN, and Backtab (Shift+Tab) gives VK_TAB.
constexpr KeyName KeyTable[] = {
    {Qt::Key_Backspace, VK_BACK}, {Qt::Key_Tab, VK_TAB},       {Qt::Key_Return, VK_RETURN},
    {Qt::Key_Enter, VK_RETURN},   {Qt::Key_Shift, VK_SHIFT},   {Qt::Key_Control, VK_CONTROL},
    {Qt::Key_Alt, VK_MENU},       {Qt::Key_Escape, VK_ESCAPE}, {Qt::Key_Space, VK_SPACE},
    {Qt::Key_PageUp, VK_PRIOR},   {Qt::Key_PageDown, VK_NEXT}, {Qt::Key_End, VK_END},
    {Qt::Key_Home, VK_HOME},      {Qt::Key_Left, VK_LEFT},     {Qt::Key_Up, VK_UP},
    {Qt::Key_Right, VK_RIGHT},    {Qt::Key_Down, VK_DOWN},     {Qt::Key_Insert, VK_INSERT},
    {Qt::Key_Delete, VK_DELETE},  {Qt::Key_Backtab, VK_TAB},
};

// The key of WM_GETDLGCODE's question: the keys a dialog would take for itself.
bool IsDialogKey(UINT vk)
{
    // The four arrows lie in one run of codes, from VK_LEFT to VK_DOWN.
    return vk == VK_TAB || vk == VK_RETURN || vk == VK_ESCAPE || (vk >= VK_LEFT && vk <= VK_DOWN);
}

// Whether a control's WM_GETDLGCODE reply keeps the key from its dialog.
bool WantsDialogKey(UINT code, UINT vk)
{
    // DLGC_WANTALLKEYS claims every dialog key, while Tab and the arrows each need their own flag.
    // Enter and Esc are kept only by WANTALLKEYS, so a control answering DLGC_WANTTAB still lets
    // Enter reach its dialog.
    if (code & DLGC_WANTALLKEYS) return true;
    if (vk == VK_TAB) return (code & DLGC_WANTTAB) != 0;
    if (vk >= VK_LEFT && vk <= VK_DOWN) return (code & DLGC_WANTARROWS) != 0;
    return false;
}

// The control code of a character typed with Ctrl: Ctrl+A is 1, ..., Ctrl+Z 26.
constexpr int FirstControlLetter = 1;

// The Windows-1252 characters (WM_CHAR) that a key press types: Backspace, Tab, Enter and Esc
// as their control codes, Ctrl with a letter as 1 to 26, otherwise the printable characters of
// the key's text (Qt's own control characters of other keys dropped, Delete's 127 among them).
std::string KeyCharacters(const QKeyEvent* key)
{
    switch (key->key()) {
    case Qt::Key_Backspace: return "\b";
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return "\t";
    case Qt::Key_Return:
    case Qt::Key_Enter: return "\r";
    case Qt::Key_Escape: return "\x1b";
    default: break;
    }
    const bool control = (key->modifiers() & Qt::ControlModifier) != 0;
    if (control) {
        // Ctrl+C: C is two past A, so it gives 1 + 2 = 3. Any other key typed with Ctrl gives no
        // character.
        if (key->key() >= Qt::Key_A && key->key() <= Qt::Key_Z)
            return std::string(1, char(FirstControlLetter + (key->key() - Qt::Key_A)));
        return std::string();
    }
    std::string typed;
    // The key's text is converted to Windows-1252 first, so a character outside that code page
    // arrives as whatever the conversion gives.
    for (const char c : QStringToCp1252(key->text())) {
        const auto byte = static_cast<unsigned char>(c);
        // Control bytes below the space character, and 127, are dropped; for example, Delete types
        // nothing.
        if (byte >= 0x20 && byte != 0x7F) typed.push_back(c);
    }
    return typed;
}

// The virtual key of a Qt key; 0 for keys without one.
UINT VirtualKey(int key)
{
    // Qt's codes for letters and digits equal their upper-case ASCII values, which are their
    // virtual keys as well; Key_A gives 'A'.
    if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9)) return UINT(key);
    // The function keys run on in order: F5 gives VK_F1 + 4.
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return VK_F1 + UINT(key - Qt::Key_F1);
    for (const KeyName& k : KeyTable) {
        if (k.qtKey == key) return k.virtualKey;
    }
    return 0;
}

// The system colours follow the application's palette: a change of it is WM_SYSCOLORCHANGE to
// every custom-drawn window (as a top-level window passes it on to its descendants).
class SysColourWatch : public QObject
{
public:
    static void Install()
    {
        // Only one watch per program, parented to the application so it goes with it. A call made
        // before there is an application installs nothing, and a later call still can.
        static SysColourWatch* watch = nullptr;
        if (watch || !qApp) return;
        watch = new SysColourWatch;
        watch->setParent(qApp);
        qApp->installEventFilter(watch);
    }

protected:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (event->type() == QEvent::ApplicationPaletteChange && object == qApp) {
            std::vector<HWND> handles;
            // Only windows with a surface hear of the change. Their handles are gathered first
            // because a handler may create or destroy windows, which changes the map while it is
            // walked.
            for (const auto& entry : g_byHandle) {
                if (entry.second->Surface()) handles.push_back(entry.first);
            }
            for (HWND handle : handles) {
                // Then every window is drawn again in the new colours, as the system does.
                if (CWnd* wnd = CWnd::FromHandle(handle)) wnd->SendMessage(WM_SYSCOLORCHANGE);
                if (CWnd* wnd = CWnd::FromHandle(handle)) wnd->Invalidate(TRUE);
            }
        }
        // The event always goes on to its receiver as well.
        return false;
    }
};

// The keys of stock Qt controls reach the program's PreTranslateMessage before the control, as
// the window system's message loop gives every key message to the windows' translation first.
class StockKeyWatch : public QObject
{
public:
    static StockKeyWatch* Instance()
    {
        static StockKeyWatch* watch = nullptr;
        // Created on the first call made while an application exists; AttachWidget installs it on
        // each stock control.
        if (!watch && qApp) {
            watch = new StockKeyWatch;
            watch->setParent(qApp);
        }
        return watch;
    }

protected:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress || !object->isWidgetType()) return false;
        CWnd* wnd = CWnd::FromWidget(static_cast<QWidget*>(object));
        // True when the program's pre-translation took the key; Qt then does not deliver it to the
        // control.
        return wnd && wnd->PreTranslateStockKey(event);
    }
};

}  // namespace

const CRuntimeClass CWnd::Runtime{"CWnd", &CCmdTarget::Runtime, &CreateRuntimeObject<CWnd>};

short GetKeyState(int virtualKey)
{
    // Read from the last input event translated, not from the keyboard. Only Shift, Ctrl, Alt and
    // the left button are tracked; any other key reads as up.
    constexpr short Down = short(0x8000);
    bool down = false;
    switch (UINT(virtualKey)) {
    case VK_SHIFT: down = (g_modifiers & Qt::ShiftModifier) != 0; break;
    case VK_CONTROL: down = (g_modifiers & Qt::ControlModifier) != 0; break;
    case VK_MENU: down = (g_modifiers & Qt::AltModifier) != 0; break;
    case VK_LBUTTON: down = (g_buttons & Qt::LeftButton) != 0; break;
    default: break;
    }
    return down ? Down : short(0);
}

BOOL ClipCursor(const CRect* screenRect)
{
    // A null pointer lifts the clip. The rectangle only bends the positions HandleMouse reports to
    // the capturing window, and both SetCapture and ReleaseCapture drop it.
    if (screenRect) g_clip = *screenRect;
    else g_clip.reset();
    return TRUE;
}

UINT RegisterWindowMessage(const char* name)
{
    // Callable from any thread, hence the mutex. A name always gets the same number. A null name,
    // or a new name once the range is used up, gets 0 and is not recorded.
    static std::mutex mutex;
    static std::map<std::string, UINT> numbers;
    if (!name) return 0;
    std::lock_guard lock(mutex);
    const auto it = numbers.find(name);
    if (it != numbers.end()) return it->second;
    // Numbers follow the order in which names first arrive: the third distinct name gets
    // FirstRegisteredMessage + 2.
    const UINT next = FirstRegisteredMessage + UINT(numbers.size());
    if (next > LastRegisteredMessage) return 0;
    numbers.emplace(name, next);
    return next;
}

CWnd::CWnd() = default;

CWnd::~CWnd()
{
    *alive_ = false;
    // Cleared first, so every caller holding a copy of the flag sees the object gone before
    // anything else happens.
    if (!widget_) return;
    // The object goes first: its own window is destroyed without calls into it.
    QWidget* widget = widget_;
    DetachWidget();
    DisposeWidget(widget);
}

BOOL CWnd::PreCreateWindow(CREATESTRUCT&)
{
    return TRUE;
}

BOOL CWnd::Create(const char*, const char* windowName, DWORD style, const CRect& rect, CWnd* parent, UINT id,
                  CCreateContext* context)
{
    AssertUiThread();
    // A second Create on an object that already has a window fails.
    if (widget_) return FALSE;
    CREATESTRUCT cs;
    cs.lpCreateParams = context;
    cs.hwndParent = parent;
    cs.x = rect.left;
    cs.y = rect.top;
    cs.cx = rect.Width();
    cs.cy = rect.Height();
    cs.style = style;
    cs.id = id;
    cs.lpszName = windowName ? windowName : "";
    // PreCreateWindow may change the fields read below, or refuse creation by returning FALSE.
    if (!PreCreateWindow(cs)) return FALSE;

    // Taking the extended style clears it, so a later plain Create does not inherit the one set by
    // CreateEx.
    const DWORD exStyle = std::exchange(createExStyle_, 0);
    const bool child = (cs.style & WS_CHILD) != 0;
    const bool toolPopup = !child && (cs.style & WS_POPUP) && (exStyle & WS_EX_TOOLWINDOW);
    // A tool pop-up gets no parent widget and is a top-level window of its own. Its parent is kept
    // in popupFor_ instead.
    QWidget* parentWidget = cs.hwndParent && !toolPopup ? cs.hwndParent->GetWidget() : nullptr;
    // A child needs a parent that has a widget; WS_CHILD with a null parent fails here.
    if (child && !parentWidget) return FALSE;
    QWidget* widget = nullptr;
    const QRect geometry(cs.x, cs.y, std::max(cs.cx, 0), std::max(cs.cy, 0));
    // A child with scroll-bar styles is built by AttachNonClientWindow, which attaches widget_
    // itself.
    if (child && (cs.style & (WS_HSCROLL | WS_VSCROLL))) {
        AttachNonClientWindow(parentWidget, geometry, cs.id, cs.style);
        widget = widget_;
    } else {
        Qt::WindowFlags kind = child ? Qt::Widget : Qt::Window;
        if (toolPopup) {
            // The window system's tool tips are what such a pop-up is: no frame, no focus, no
            // activation, and input goes to the window below.
            kind = Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus |
                   Qt::WindowTransparentForInput;
            if (exStyle & WS_EX_TOPMOST) kind |= Qt::WindowStaysOnTopHint;
        }
        widget = new WindowWidget<QWidget>(this, parentWidget, kind);
        // Each paint copies the surface image over its whole region, so Qt need not clear the
        // widget first.
        widget->setAttribute(Qt::WA_OpaquePaintEvent);
        widget->setAttribute(Qt::WA_NoSystemBackground);
        if (toolPopup) widget->setAttribute(Qt::WA_ShowWithoutActivating);
        widget->setMouseTracking(true);
        // Not focused by Tab or a click; SetFocus still focuses it.
        widget->setFocusPolicy(Qt::NoFocus);
        widget->setGeometry(geometry);
        AttachWidget(widget, cs.id, cs.style);
        exStyle_ = exStyle;
        popupFor_ = toolPopup && cs.hwndParent ? cs.hwndParent->GetSafeHwnd() : nullptr;
        EnableSurface();
    }
    widget->setWindowTitle(Cp1252ToQString(cs.lpszName));
    if (cs.style & WS_DISABLED) widget->setEnabled(false);

    // Copied before WM_CREATE because a handler may delete this object.
    const auto alive = alive_;
    const LRESULT created = SendMessage(WM_CREATE, 0, LPARAM(&cs));
    if (!*alive) return FALSE;
    // OnCreate returning -1 refuses creation: the window is destroyed and Create fails.
    if (created == -1) {
        DestroyWindow();
        return FALSE;
    }
    if (!widget_) return FALSE;
    CRect client;
    GetClientRect(&client);
    // Recorded so that ClientResized later sends WM_SIZE only when the size really changes.
    reportedSize_ = client.Size();
    SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.Width(), client.Height()));
    if (!*alive || !widget_) return FALSE;
    // A window without WS_VISIBLE stays hidden, also when its parent is shown later.
    if (cs.style & WS_VISIBLE) widget_->show();
    else widget_->hide();
    return TRUE;
}

BOOL CWnd::CreateEx(DWORD exStyle, const char* className, const char* windowName, DWORD style, const CRect& rect,
                    CWnd* parent, UINT id)
{
    // Create's parameters have no extended style, so it is passed through this member.
    createExStyle_ = exStyle;
    const BOOL created = Create(className, windowName, style, rect, parent, id);
    // Cleared again for the paths where Create returns before taking it: an existing window, or
    // PreCreateWindow refusing.
    createExStyle_ = 0;
    return created;
}

void CWnd::AttachWidget(QWidget* widget, UINT id, DWORD style)
{
    AssertUiThread();
    // A widget already attached is detached first, so this object is never registered twice.
    DetachWidget();
    widget_ = widget;
    // Widgets of this layer derive from WidgetBridge; a null result marks a stock Qt control.
    bridge_ = dynamic_cast<WidgetBridge*>(widget);
    // Every attach gets a fresh handle, so a handle of an earlier widget no longer finds this
    // object.
    handle_ = NewHandle();
    id_ = id;
    style_ = style;
    owner_ = nullptr;
    g_byHandle[handle_] = this;
    g_byWidget[widget] = this;
    if (!bridge_) {
        if (StockKeyWatch* watch = StockKeyWatch::Instance()) widget->installEventFilter(watch);
        // A stock Qt control: its object hears of the widget's end through Qt.
        QObject::connect(widget, &QObject::destroyed, [widget] {
            // Looked up when the widget is destroyed, so whichever object owns it by then is the
            // one detached, also after SubclassDlgItem.
            const auto it = g_byWidget.find(widget);
            if (it != g_byWidget.end()) it->second->DetachWidget();
        });
    }
}

void CWnd::EnableSurface()
{
    SysColourWatch::Install();
    surface_ = std::make_unique<WindowSurface>();
    ResizeSurface();
}

QWidget* CWnd::GetClientWidget() const
{
    // For a window with a non-client area, the scroll area's viewport is the client: painting,
    // coordinates and child lookup all use it.
    if (nonClient_ && widget_) return nonClient_->area->viewport();
    return widget_;
}

void CWnd::ResizeSurface()
{
    if (!surface_ || !widget_) return;
    const QWidget* client = GetClientWidget();
    // At least 1 by 1, so the image is never null; a client of 0 by 40 gives 1 by 40.
    const QSize size(std::max(client->width(), 1), std::max(client->height(), 1));
    // Same size: nothing changes, and the invalid region stays as it is.
    if (surface_->image.size() == size) return;
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    // The old picture is kept at the top left; newly gained parts start white.
    if (!surface_->image.isNull()) {
        QPainter painter(&image);
        painter.drawImage(0, 0, surface_->image);
    }
    // Contexts still open on the old picture begin again on the new one.
    surface_->painter.reset();
    surface_->painterStateOwner = nullptr;
    surface_->image = std::move(image);
    // A new size repaints the whole window, as window classes that redraw on sizing do.
    surface_->invalid = QRegion(0, 0, size.width(), size.height());
    surface_->erase = true;
}

void CWnd::DetachWidget()
{
    if (!widget_) return;
    // Capture is dropped so that GetCapture never returns a window that has gone.
    if (g_capture == handle_) g_capture = nullptr;
    g_byHandle.erase(handle_);
    const auto it = g_byWidget.find(widget_);
    // Erased only while the widget still maps to this object; after SubclassDlgItem it belongs to
    // another.
    if (it != g_byWidget.end() && it->second == this) g_byWidget.erase(it);
    // The bridge forgets its owner, so later events of the widget reach no object.
    if (bridge_) bridge_->SetOwner(nullptr);
    widget_ = nullptr;
    bridge_ = nullptr;
    handle_ = nullptr;
    destroying_ = false;
    coveredPaintQueued_ = false;
    timers_.clear();
    surface_.reset();
    nonClient_.reset();
    exStyle_ = 0;
    font_ = nullptr;
    // Matches no real client size, so the next ClientResized sends WM_SIZE.
    reportedSize_ = CSize(-1, -1);
}

void CWnd::TearDownTree(QWidget* widget)
{
    // A WM_DESTROY handler may delete the widget; the guard notices that.
    QPointer<QWidget> guard(widget);
    if (CWnd* object = FromWidget(widget)) {
        object->destroying_ = true;
        // A window hears WM_DESTROY before its children. While destroying_ is set, DestroyWindow
        // called on it from a handler returns FALSE.
        object->SendMessage(WM_DESTROY);
    }
    if (!guard) return;
    // Gathered as guarded pointers first, since tearing down one child may delete its siblings.
    std::vector<QPointer<QWidget>> children;
    for (QObject* child : widget->children()) {
        if (child->isWidgetType()) children.emplace_back(static_cast<QWidget*>(child));
    }
    for (const QPointer<QWidget>& child : children) {
        if (child) TearDownTree(child);
    }
    if (!guard) return;
    // Detaching comes after the children, so they are detached and given PostNcDestroy before
    // their parent is.
    if (CWnd* object = FromWidget(widget)) {
        object->DetachWidget();
        object->PostNcDestroy();  // may delete the object
    }
}

void CWnd::WidgetDestroying()
{
    // The same teardown as DestroyWindow, but the widget is not disposed here.
    if (widget_) TearDownTree(widget_);
}

BOOL CWnd::DestroyWindow()
{
    AssertUiThread();
    // A window already being destroyed, or without a widget, returns FALSE, so a second call from
    // a WM_DESTROY handler does nothing.
    if (!widget_ || destroying_) return FALSE;
    // Kept in a local because teardown may delete this object, after which widget_ cannot be read.
    QWidget* widget = widget_;
    TearDownTree(widget);  // may delete this object (PostNcDestroy)
    DisposeWidget(widget);
    return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT id, CWnd* parent)
{
    AssertUiThread();
    // The control must already exist under parent. Its widget, handle and state move to this
    // object, and the previous object is left without a window.
    CWnd* previous = parent ? parent->GetDlgItem(int(id)) : nullptr;
    if (!previous) return FALSE;
    // Subclassing the same control twice with the same object is accepted.
    if (previous == this) return TRUE;
    // An object that already has a window cannot take over another.
    if (widget_) return FALSE;
    widget_ = std::exchange(previous->widget_, nullptr);
    bridge_ = std::exchange(previous->bridge_, nullptr);
    handle_ = previous->handle_.exchange(nullptr);
    id_ = previous->id_;
    style_ = previous->style_;
    exStyle_ = std::exchange(previous->exStyle_, 0);
    font_ = std::exchange(previous->font_, nullptr);
    surface_ = std::move(previous->surface_);
    nonClient_ = std::move(previous->nonClient_);
    timers_ = std::move(previous->timers_);
    reportedSize_ = std::exchange(previous->reportedSize_, CSize(-1, -1));
    coveredPaintQueued_ = std::exchange(previous->coveredPaintQueued_, false);
    if (bridge_) bridge_->SetOwner(this);
    g_byHandle[handle_] = this;
    g_byWidget[widget_] = this;
    // Runs after the registries point here, so PreSubclassWindow already reaches the window
    // through this object.
    PreSubclassWindow();
    return TRUE;
}

void CWnd::PreSubclassWindow() {}

HWND CWnd::GetSafeHwnd() const
{
    return handle_.load();
}

CWnd* CWnd::FromHandle(HWND handle)
{
    if (!handle) return nullptr;
    const auto it = g_byHandle.find(handle);
    return it == g_byHandle.end() ? nullptr : it->second;
}

CWnd* CWnd::FromWidget(const QWidget* widget)
{
    const auto it = g_byWidget.find(widget);
    return it == g_byWidget.end() ? nullptr : it->second;
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!IsUiThread()) {
        // The handler runs on the user-interface thread while this thread waits; the handle
        // is looked up there, so a window destroyed meanwhile gets nothing.
        const HWND handle = handle_.load();
        LRESULT result = 0;
        CallOnUiThread([&] {
            if (CWnd* wnd = FromHandle(handle)) result = wnd->Dispatch(message, wParam, lParam);
        });
        return result;
    }
    // An object without a window gets 0, and no handler runs.
    if (!widget_) return 0;
    return Dispatch(message, wParam, lParam);
}

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The handle is captured rather than this, so a window destroyed before the queued call runs
    // is skipped.
    const HWND handle = handle_.load();
    if (!handle) return FALSE;
    return QueueOnUiThread([handle, message, wParam, lParam] {
               if (CWnd* wnd = FromHandle(handle)) wnd->Dispatch(message, wParam, lParam);
           })
               ? TRUE
               : FALSE;
}

LRESULT CWnd::Dispatch(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The current message is saved and restored around the call. A handler that sends another
    // message can then still call Default for its own message afterwards.
    const auto alive = alive_;
    const UINT savedMessage = currentMessage_;
    const WPARAM savedW = currentWParam_;
    const LPARAM savedL = currentLParam_;
    currentMessage_ = message;
    currentWParam_ = wParam;
    currentLParam_ = lParam;
    const LRESULT result = WindowProc(message, wParam, lParam);
    // Not restored when the handler deleted the object.
    if (*alive) {
        currentMessage_ = savedMessage;
        currentWParam_ = savedW;
        currentLParam_ = savedL;
    }
    return result;
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    const auto it = messages_.find(message);
    if (it != messages_.end()) {
        const auto handler = it->second;  // the handler may change the table or delete this
        return handler(wParam, lParam);
    }
    LRESULT result = 0;
    // OnWndMsg returns TRUE for every message it routes to a virtual handler. DefWindowProc is
    // reached here only for messages it does not know; otherwise the base handlers reach it
    // through Default.
    if (OnWndMsg(message, wParam, lParam, &result)) return result;
    return DefWindowProc(message, wParam, lParam);
}

BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    // GET_X_LPARAM and GET_Y_LPARAM sign-extend, so negative positions such as the -1, -1 of a
    // keyboard context menu come through. For WM_CONTEXTMENU and WM_MOUSEWHEEL the point is in
    // screen coordinates.
    const CPoint point(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
    *pResult = 0;
    switch (message) {
    case WM_CREATE: *pResult = OnCreate(reinterpret_cast<CREATESTRUCT*>(lParam)); return TRUE;
    case WM_DESTROY: OnDestroy(); return TRUE;
    case WM_PAINT: OnPaint(); return TRUE;
    case WM_ERASEBKGND: *pResult = OnEraseBkgnd(reinterpret_cast<CDC*>(wParam)); return TRUE;
    case WM_SIZE: OnSize(UINT(wParam), LOWORD(std::uintptr_t(lParam)), HIWORD(std::uintptr_t(lParam))); return TRUE;
    case WM_CLOSE: OnClose(); return TRUE;
    case WM_TIMER: OnTimer(wParam); return TRUE;
    case WM_MOUSEMOVE: OnMouseMove(UINT(wParam), point); return TRUE;
    case WM_LBUTTONDOWN: OnLButtonDown(UINT(wParam), point); return TRUE;
    case WM_LBUTTONUP: OnLButtonUp(UINT(wParam), point); return TRUE;
    case WM_LBUTTONDBLCLK: OnLButtonDblClk(UINT(wParam), point); return TRUE;
    case WM_RBUTTONDOWN: OnRButtonDown(UINT(wParam), point); return TRUE;
    case WM_RBUTTONUP: OnRButtonUp(UINT(wParam), point); return TRUE;
    case WM_MOUSEACTIVATE:
        *pResult = OnMouseActivate(FromHandle(reinterpret_cast<HWND>(wParam)), LOWORD(std::uintptr_t(lParam)),
                                   HIWORD(std::uintptr_t(lParam)));
        return TRUE;
    case WM_CONTEXTMENU: OnContextMenu(FromHandle(reinterpret_cast<HWND>(wParam)), point); return TRUE;
    case WM_KEYDOWN: OnKeyDown(UINT(wParam), LOWORD(std::uintptr_t(lParam)), HIWORD(std::uintptr_t(lParam))); return TRUE;
    case WM_KEYUP: OnKeyUp(UINT(wParam), LOWORD(std::uintptr_t(lParam)), HIWORD(std::uintptr_t(lParam))); return TRUE;
    case WM_SYSKEYDOWN:
        OnSysKeyDown(UINT(wParam), LOWORD(std::uintptr_t(lParam)), HIWORD(std::uintptr_t(lParam)));
        return TRUE;
    case WM_CHAR: OnChar(UINT(wParam), LOWORD(std::uintptr_t(lParam)), HIWORD(std::uintptr_t(lParam))); return TRUE;
    case WM_SYSCHAR:
        OnSysChar(UINT(wParam), LOWORD(std::uintptr_t(lParam)), HIWORD(std::uintptr_t(lParam)));
        return TRUE;
    case WM_GETDLGCODE: *pResult = LRESULT(OnGetDlgCode()); return TRUE;
    // The low word of wParam holds the key flags and the high word the delta, read as a signed
    // short so that a turn downward is negative.
    case WM_MOUSEWHEEL: *pResult = OnMouseWheel(LOWORD(wParam), short(HIWORD(wParam)), point); return TRUE;
    case WM_ACTIVATE:
        OnActivate(LOWORD(wParam), FromHandle(reinterpret_cast<HWND>(lParam)), HIWORD(wParam) != 0 ? TRUE : FALSE);
        return TRUE;
    case WM_SETCURSOR:
        *pResult = OnSetCursor(FromHandle(reinterpret_cast<HWND>(wParam)), LOWORD(std::uintptr_t(lParam)),
                               HIWORD(std::uintptr_t(lParam)));
        return TRUE;
    case WM_SETFOCUS: OnSetFocus(FromHandle(reinterpret_cast<HWND>(wParam))); return TRUE;
    case WM_KILLFOCUS: OnKillFocus(FromHandle(reinterpret_cast<HWND>(wParam))); return TRUE;
    case WM_CAPTURECHANGED: OnCaptureChanged(FromHandle(reinterpret_cast<HWND>(lParam))); return TRUE;
    case WM_HSCROLL: OnHScroll(LOWORD(wParam), HIWORD(wParam), nullptr); return TRUE;
    case WM_VSCROLL: OnVScroll(LOWORD(wParam), HIWORD(wParam), nullptr); return TRUE;
    case WM_SYSCOLORCHANGE: OnSysColorChange(); return TRUE;
    // For WM_COMMAND and WM_NOTIFY, the return value is whether a handler took the message.
    case WM_COMMAND: return OnCommand(wParam, lParam);
    case WM_NOTIFY: return OnNotify(wParam, lParam, pResult);
    default: return FALSE;
    }
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    // Closing destroys the window unless a handler of WM_CLOSE decides otherwise.
    case WM_CLOSE: DestroyWindow(); return 0;
    case WM_PAINT: {
        CPaintDC dc(this);  // validates (and erases) what was invalid
        return 0;
    }
    case WM_ERASEBKGND: {
        auto* dc = reinterpret_cast<CDC*>(wParam);
        if (!dc || !surface_) return 0;
        CRect client;
        GetClientRect(&client);
        // The surface is erased to white, the same as a new surface image.
        dc->FillSolidRect(client, RGB(255, 255, 255));
        return 1;
    }
    case WM_MOUSEACTIVATE:
        // A child window lets its parent decide first.
        if ((style_ & WS_CHILD) && GetParent()) {
            const LRESULT parentAnswer = GetParent()->SendMessage(message, wParam, lParam);
            if (parentAnswer) return parentAnswer;
        }
        return MA_ACTIVATE;
    case WM_RBUTTONUP: {
        CPoint screen(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        ClientToScreen(&screen);
        // Releasing the right button asks for a context menu at the point in screen coordinates,
        // naming this window in wParam.
        SendMessage(WM_CONTEXTMENU, WPARAM(GetSafeHwnd()), MAKELPARAM(screen.x, screen.y));
        return 0;
    }
    case WM_CONTEXTMENU:
        // Passed up to the parent, so a menu left unhandled by a child can be handled by an
        // ancestor.
        if ((style_ & WS_CHILD) && GetParent()) GetParent()->SendMessage(message, wParam, lParam);
        return 0;
    case WM_SETCURSOR:
        // A parent returning TRUE has set the cursor; otherwise the arrow is shown.
        if ((style_ & WS_CHILD) && GetParent() && GetParent()->SendMessage(message, wParam, lParam)) return TRUE;
        SetCursor(LoadStandardCursor(IDC_ARROW));
        return FALSE;
    case WM_SETFONT:
        // Only custom-drawn windows keep a font. A nonzero lParam redraws them with it.
        if (!surface_) return 0;
        font_ = reinterpret_cast<HFONT>(wParam);
        if (lParam) Invalidate(TRUE);
        return 0;
    case WM_GETFONT: return surface_ ? LRESULT(font_) : 0;
    // An input-method character is handled as a typed WM_CHAR.
    case WM_IME_CHAR: return SendMessage(WM_CHAR, wParam, lParam);
    case WM_CHAR:
    case WM_SYSCHAR:
    case WM_SYSKEYDOWN:
        // Not taken: the key goes on as Qt would send it (to the parent widget, to shortcuts).
        if (translatedEvent_) translatedEvent_->ignore();
        return 0;
    case WM_MOUSEWHEEL:
        // A message translated from a Qt event is ignored so that Qt passes the event on. One sent
        // by code goes to the parent instead.
        if (translatedEvent_) {
            translatedEvent_->ignore();  // Qt hands it to the parent widget
        } else if ((style_ & WS_CHILD) && GetParent()) {
            return GetParent()->SendMessage(message, wParam, lParam);
        }
        return 0;
    default: return 0;
    }
}

LRESULT CWnd::Default()
{
    // Default runs default processing for the message now being dispatched, using the fields that
    // Dispatch saved.
    return DefWindowProc(currentMessage_, currentWParam_, currentLParam_);
}

// Each base handler defers to DefWindowProc, so a derived handler that calls its base gets the
// default processing.
int CWnd::OnCreate(CREATESTRUCT*) { return int(Default()); }
void CWnd::OnDestroy() { Default(); }
void CWnd::PostNcDestroy() {}
void CWnd::OnPaint() { Default(); }
BOOL CWnd::OnEraseBkgnd(CDC*) { return BOOL(Default()); }
void CWnd::OnSize(UINT, int, int) { Default(); }
void CWnd::OnClose() { Default(); }
void CWnd::OnTimer(UINT_PTR) { Default(); }
void CWnd::OnMouseMove(UINT, CPoint) { Default(); }
void CWnd::OnLButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnLButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnLButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnRButtonUp(UINT, CPoint) { Default(); }
int CWnd::OnMouseActivate(CWnd*, UINT, UINT) { return int(Default()); }
void CWnd::OnContextMenu(CWnd*, CPoint) { Default(); }
void CWnd::OnKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnKeyUp(UINT, UINT, UINT) { Default(); }
void CWnd::OnSysKeyDown(UINT, UINT, UINT)
{
    Default();
}
void CWnd::OnChar(UINT, UINT, UINT)
{
    Default();
}
void CWnd::OnSysChar(UINT, UINT, UINT)
{
    Default();
}
UINT CWnd::OnGetDlgCode()
{
    return UINT(Default());
}
BOOL CWnd::OnMouseWheel(UINT, short, CPoint)
{
    return BOOL(Default());
}
BOOL CWnd::PreTranslateMessage(MSG*)
{
    return FALSE;
}
void CWnd::OnActivate(UINT, CWnd*, BOOL) { Default(); }
BOOL CWnd::OnSetCursor(CWnd*, UINT, UINT) { return BOOL(Default()); }
void CWnd::OnSetFocus(CWnd*) { Default(); }
void CWnd::OnKillFocus(CWnd*) { Default(); }
void CWnd::OnCaptureChanged(CWnd*) { Default(); }
void CWnd::OnHScroll(UINT, UINT, CScrollBar*) { Default(); }
void CWnd::OnVScroll(UINT, UINT, CScrollBar*) { Default(); }
void CWnd::OnSysColorChange() { Default(); }

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam);
    // lParam 0 means no control sent it.
    if (lParam == 0) {
        // A command from a menu, an accelerator or a toolbar runs only while enabled.
        CCmdUI state;
        state.m_nID = id;
        OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &state, false);
        // An update handler that disables the command makes it handled here, so it runs nowhere.
        if (state.m_enabled == false) return TRUE;
        return OnCmdMsg(id, CN_COMMAND, nullptr, false);
    }
    // A control's notification code is read as a signed 16-bit value, so negative codes keep their
    // sign.
    return OnCmdMsg(id, int(std::int16_t(HIWORD(wParam))), nullptr, false);
}

BOOL CWnd::OnNotify(WPARAM, LPARAM lParam, LRESULT* pResult)
{
    auto* header = reinterpret_cast<NMHDR*>(lParam);
    if (!header) return FALSE;
    // Handlers are keyed by the sender's id together with the notification code.
    const auto it = notifies_.find(NotifyKey(UINT(header->idFrom), header->code));
    if (it == notifies_.end()) return FALSE;
    // Copied because the handler may change the table.
    const auto handler = it->second;
    handler(header, pResult);
    return TRUE;
}

bool CWnd::HandleKindEvent(QEvent*)
{
    return false;
}

bool CWnd::HandleWidgetEvent(QEvent* event)
{
    // The kind of window gets the first chance at every event.
    if (HandleKindEvent(event)) return true;
    const auto alive = alive_;
    switch (event->type()) {
    case QEvent::Paint:
        if (!surface_) return false;
        PaintFromWidget(event);
        return true;
    case QEvent::Resize: {
        // The widget's own resize handling runs first, then WM_SIZE goes out if the client's size
        // has changed.
        if (bridge_) bridge_->BaseEvent(event);
        if (!*alive || !widget_) return true;
        ClientResized();
        return true;
    }
    case QEvent::Close: {
        // Guarded because the handler may delete the widget.
        QPointer<QWidget> widget(widget_);
        Dispatch(WM_CLOSE, 0, 0);
        // The window closed when its handler hid or destroyed it (a dialog's Cancel, a frame
        // that ends); one still showing refused, and Qt is told so.
        if (widget && widget->isVisible()) event->ignore();
        else event->accept();
        return true;
    }
    case QEvent::Show:
        // Queues a WM_PAINT for invalid parts that Qt will not paint because they are covered. It
        // returns false so that Qt also handles the show.
        QueueCoveredPaint();
        return false;
    case QEvent::Leave:
        if (!nonClient_) TellPopupsPointerLeft();  // a window with a frame hears it from its client
        return false;
    case QEvent::Timer: {
        const auto it = timers_.find(static_cast<QTimerEvent*>(event)->timerId());
        if (it == timers_.end()) return false;
        // Qt's timer id is mapped back to the id the program gave SetTimer.
        Dispatch(WM_TIMER, it->second, 0);
        return true;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove: return HandleMouse(event);
    case QEvent::KeyPress: return HandleKey(event);
    case QEvent::Wheel: return HandleWheel(event);
    case QEvent::InputMethod: {
        // Committed text arrives as one WM_IME_CHAR per Windows-1252 byte, which DefWindowProc
        // makes into WM_CHAR.
        if (!surface_ && !controlInput_) return false;
        const std::string typed = QStringToCp1252(static_cast<QInputMethodEvent*>(event)->commitString());
        for (const char c : typed) {
            Dispatch(WM_IME_CHAR, WPARAM(static_cast<unsigned char>(c)), 1);
            if (!*alive || !widget_) return true;
        }
        event->accept();
        return true;
    }
    case QEvent::KeyRelease: {
        if (!surface_) return false;
        auto* key = static_cast<QKeyEvent*>(event);
        // The modifiers are noted for GetKeyState before WM_KEYUP is handled.
        g_modifiers = key->modifiers();
        const UINT vk = VirtualKey(key->key());
        if (!vk) return false;
        // A held key repeats as presses alone: Qt's releases between the repeats are dropped.
        if (!key->isAutoRepeat()) Dispatch(WM_KEYUP, vk, MAKELPARAM(1, 0xC000));
        if (*alive) event->accept();
        return true;
    }
    case QEvent::WindowActivate:
    case QEvent::WindowDeactivate:
        // Qt tells every widget of the window; the window itself hears it once.
        if (!widget_->isWindow()) return false;
        Dispatch(WM_ACTIVATE, MAKEWPARAM(event->type() == QEvent::WindowActivate ? WA_ACTIVE : WA_INACTIVE,
                                         widget_->isMinimized() ? 1 : 0),
                 0);
        // Returns false so that Qt goes on handling activation.
        return false;
    case QEvent::FocusIn: {
        if (!surface_ && !controlInput_) return false;
        QEvent* saved = std::exchange(translatedEvent_, event);
        // The window that lost focus is passed once and then forgotten.
        Dispatch(WM_SETFOCUS, WPARAM(std::exchange(g_lastFocusLost, nullptr)), 0);
        if (*alive) translatedEvent_ = saved;
        return true;
    }
    case QEvent::FocusOut: {
        if (!surface_ && !controlInput_) return false;
        g_lastFocusLost = handle_;
        CWnd* next = nullptr;
        // The next window is the nearest object on the new focus widget's chain of parents, or
        // null when focus leaves every window of this layer.
        for (QWidget* w = QApplication::focusWidget(); w && !next; w = w->parentWidget()) next = FromWidget(w);
        QEvent* saved = std::exchange(translatedEvent_, event);
        Dispatch(WM_KILLFOCUS, WPARAM(next ? next->GetSafeHwnd() : nullptr), 0);
        if (*alive) translatedEvent_ = saved;
        return true;
    }
    case QEvent::ContextMenu: {
        if (!surface_) return false;
        // A right click reaches the window as WM_RBUTTONUP, whose default processing asks
        // for the menu; only the keyboard's menu key comes this way.
        auto* menu = static_cast<QContextMenuEvent*>(event);
        if (menu->reason() == QContextMenuEvent::Keyboard)
            Dispatch(WM_CONTEXTMENU, WPARAM(GetSafeHwnd()), MAKELPARAM(-1, -1));
        event->accept();
        return true;
    }
    default: return false;
    }
}

bool CWnd::ClientResized()
{
    const auto alive = alive_;
    // The result tells whether the window still exists after WM_SIZE.
    if (!widget_) return false;
    ResizeSurface();
    CRect client;
    GetClientRect(&client);
    // An unchanged size sends no WM_SIZE; for example, a move alone.
    if (client.Size() == reportedSize_) return true;
    reportedSize_ = client.Size();
    Dispatch(WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.Width(), client.Height()));
    return *alive && widget_;
}

bool CWnd::HandleClientEvent(QEvent* event)
{
    // Events of the client viewport of a window with a frame; only windows with a surface
    // translate them.
    if (!widget_ || !surface_) return false;
    switch (event->type()) {
    case QEvent::Paint: PaintFromWidget(event); return true;
    case QEvent::Resize: ClientResized(); return true;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove: return HandleMouse(event);
    case QEvent::Wheel: return HandleWheel(event);
    case QEvent::Leave: TellPopupsPointerLeft(); return false;
    default: return false;
    }
}

void CWnd::TellPopupsPointerLeft()
{
    const HWND self = GetSafeHwnd();
    if (!self) return;
    std::vector<HWND> popups;  // by handle: a handler may take windows away
    for (const QWidget* w : QApplication::topLevelWidgets()) {
        const CWnd* wnd = FromWidget(w);
        // Only the visible pop-ups made for this window are told.
        if (wnd && wnd->popupFor_ == self && w->isVisible()) popups.push_back(wnd->GetSafeHwnd());
    }
    for (const HWND handle : popups) {
        if (CWnd* popup = FromHandle(handle)) popup->SendMessage(WM_MOUSELEAVE);
    }
}

bool CWnd::PreTranslate(MSG* msg)
{
    // PreTranslateMessage is offered to the window and then to each ancestor in turn; the first
    // one that takes the message ends the walk.
    for (CWnd* wnd = this; wnd; wnd = wnd->GetParent()) {
        const auto alive = wnd->alive_;
        if (wnd->PreTranslateMessage(msg)) return true;
        // An object that was deleted, or a window that is gone, counts as taken, so nothing goes
        // on to a destroyed window.
        if (!*alive || !FromHandle(msg->hwnd)) return true;
    }
    return false;
}

bool CWnd::RunControlDefault(QEvent* event)
{
    if (!bridge_ || !event) return false;
    // Accepted beforehand, so that the stock handling ignoring the event is what shows it went
    // unused.
    event->accept();
    bridge_->BaseEvent(event);
    return event->isAccepted();
}

bool CWnd::PreTranslateStockKey(QEvent* event)
{
    auto* key = static_cast<QKeyEvent*>(event);
    const UINT vk = VirtualKey(key->key());
    const std::string typed = KeyCharacters(key);
    const bool alt = (key->modifiers() & Qt::AltModifier) != 0;
    const LPARAM repeat = MAKELPARAM(1, key->isAutoRepeat() ? 0x4000 : 0);
    const HWND handle = GetSafeHwnd();
    if (vk) {
        MSG msg{handle, UINT(alt ? WM_SYSKEYDOWN : WM_KEYDOWN), vk, repeat};
        // When the window was destroyed or passed to another object, the key counts as taken.
        if (PreTranslate(&msg) || FromHandle(handle) != this) return true;
    }
    for (const char c : typed) {
        MSG msg{handle, UINT(alt ? WM_SYSCHAR : WM_CHAR), WPARAM(static_cast<unsigned char>(c)), repeat};
        if (PreTranslate(&msg) || FromHandle(handle) != this) return true;
    }
    return false;
}

bool CWnd::HandleKey(QEvent* event)
{
    if (!surface_ && !controlInput_) return false;
    const auto alive = alive_;
    auto* key = static_cast<QKeyEvent*>(event);
    g_modifiers = key->modifiers();
    const UINT vk = VirtualKey(key->key());
    const std::string typed = KeyCharacters(key);
    // A key with neither a virtual key nor characters is left to Qt.
    if (!vk && typed.empty()) return false;
    const bool alt = (key->modifiers() & Qt::AltModifier) != 0;
    // The count is always 1; an auto-repeat sets the repeat flag in the high word.
    const LPARAM repeat = MAKELPARAM(1, key->isAutoRepeat() ? 0x4000 : 0);
    const HWND handle = GetSafeHwnd();

    // On a dialog the control is asked whether it takes Tab, Enter, Esc or an arrow; when it
    // does not, Qt moves the focus or hands the key to the dialog.
    if (vk && !alt && IsDialogKey(vk)) {
        bool onDialog = false;
        // The walk looks at every ancestor, not only the parent, for a dialog host.
        for (const CWnd* wnd = GetParent(); wnd && !onDialog; wnd = wnd->GetParent()) onDialog = wnd->IsDialogHost();
        if (onDialog) {
            MSG question{handle, WM_KEYDOWN, vk, repeat};
            const LRESULT code = Dispatch(WM_GETDLGCODE, vk, LPARAM(&question));
            if (!*alive || !widget_) return true;
            // The control declines the key, so Qt handles it: it moves the focus or hands the key
            // to the dialog.
            if (!WantsDialogKey(UINT(code), vk)) return false;
        }
    }

    // translatedEvent_ lets DefWindowProc ignore the Qt event when a message goes unhandled.
    QEvent* saved = std::exchange(translatedEvent_, event);
    bool taken = false;
    // Each message goes to PreTranslate first, and taken there counts as taken. Otherwise the
    // event is accepted before dispatch, so a handler reaching default processing ignores it. The
    // lambda returns whether the translation may go on.
    const auto send = [&](UINT message, WPARAM wParam) {
        MSG msg{handle, message, wParam, repeat};
        if (PreTranslate(&msg)) {
            taken = true;
            return *alive && FromHandle(handle) == this;
        }
        event->accept();
        Dispatch(message, wParam, repeat);
        if (!*alive) return false;
        taken = taken || event->isAccepted();
        return FromHandle(handle) == this;
    };
    bool live = true;
    // Shift+A sends WM_KEYDOWN 'A' and then WM_CHAR 'A'. With Alt held, the pair is WM_SYSKEYDOWN
    // and WM_SYSCHAR.
    if (vk) live = send(alt ? WM_SYSKEYDOWN : WM_KEYDOWN, vk);
    for (std::size_t i = 0; live && i < typed.size(); ++i)
        live = send(alt ? WM_SYSCHAR : WM_CHAR, WPARAM(static_cast<unsigned char>(typed[i])));
    if (!*alive) return true;
    translatedEvent_ = saved;
    // If any message was taken, the Qt event is accepted; otherwise Qt passes it on to the parent
    // widget and to shortcuts.
    if (taken) event->accept();
    else event->ignore();
    return true;
}

bool CWnd::HandleWheel(QEvent* event)
{
    if (!surface_) return false;
    auto* wheel = static_cast<QWheelEvent*>(event);
    g_modifiers = wheel->modifiers();
    g_buttons = wheel->buttons();
    const int delta = wheel->angleDelta().y();
    // A purely horizontal turn has a delta of 0 and is left to Qt.
    if (delta == 0) return false;
    const QPoint screen = wheel->globalPosition().toPoint();
    const auto alive = alive_;
    QEvent* saved = std::exchange(translatedEvent_, event);
    event->accept();
    Dispatch(WM_MOUSEWHEEL, MAKEWPARAM(int(KeyFlags(wheel->buttons(), wheel->modifiers())), delta),
             MAKELPARAM(screen.x(), screen.y()));
    if (*alive) translatedEvent_ = saved;
    return true;
}

bool CWnd::HandleMouse(QEvent* event)
{
    if (!surface_) return false;
    const auto alive = alive_;
    auto* mouse = static_cast<QMouseEvent*>(event);
    g_modifiers = mouse->modifiers();
    g_buttons = mouse->buttons();
    QPoint pos = mouse->position().toPoint();
    if (g_clip && g_capture == handle_) {
        // The capturing window sees the pointer held inside ClipCursor's rectangle.
        QPoint screen = GetClientWidget()->mapToGlobal(pos);
        // Right and bottom are exclusive: with a clip of 0, 0, 100, 100 the screen x 150 becomes
        // 99.
        screen.setX(std::clamp(screen.x(), g_clip->left, g_clip->right - 1));
        screen.setY(std::clamp(screen.y(), g_clip->top, g_clip->bottom - 1));
        pos = GetClientWidget()->mapFromGlobal(screen);
    }
    const UINT flags = KeyFlags(mouse->buttons(), mouse->modifiers());
    const LPARAM where = MAKELPARAM(pos.x(), pos.y());
    const bool left = mouse->button() == Qt::LeftButton;
    const bool right = mouse->button() == Qt::RightButton;
    cursor_detail::NotePointer(this, mouse->globalPosition().toPoint());
    // While a window holds the capture, no WM_SETCURSOR is sent.
    if (!GetCapture() && (event->type() == QEvent::MouseMove || event->type() == QEvent::MouseButtonPress)) {
        // The window under the pointer chooses the cursor first, as the window system asks.
        const UINT mouseMessage = event->type() == QEvent::MouseMove ? WM_MOUSEMOVE : left ? WM_LBUTTONDOWN : WM_RBUTTONDOWN;
        Dispatch(WM_SETCURSOR, WPARAM(GetSafeHwnd()), MAKELPARAM(HTCLIENT, mouseMessage));
        if (!*alive || !widget_) return true;
    }
    UINT message = 0;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        if (!left && !right) break;
        const UINT down = left ? WM_LBUTTONDOWN : WM_RBUTTONDOWN;
        if (event->type() == QEvent::MouseButtonPress) {
            const LRESULT activate = Dispatch(WM_MOUSEACTIVATE, WPARAM(GetSafeHwnd()), MAKELPARAM(1, down));
            if (!*alive || !widget_) return true;
            // An eating answer swallows the press, so no button-down message follows.
            if (activate == MA_ACTIVATEANDEAT || activate == MA_NOACTIVATEANDEAT) break;
            message = down;
        } else {
            // A right double click comes as a second WM_RBUTTONDOWN.
            message = left ? WM_LBUTTONDBLCLK : WM_RBUTTONDOWN;
        }
        break;
    }
    case QEvent::MouseButtonRelease:
        // Releasing any other button sends nothing.
        if (left) message = WM_LBUTTONUP;
        else if (right) message = WM_RBUTTONUP;
        break;
    default: message = WM_MOUSEMOVE; break;
    }
    if (message) Dispatch(message, flags, where);
    // Mouse messages never travel on to the parent window.
    if (*alive) event->accept();
    return true;
}

void CWnd::PaintFromWidget(QEvent* event)
{
    const auto alive = alive_;
    QWidget* client = GetClientWidget();
    // The surface follows a size change that no resize event reported, unless the client is empty.
    if (surface_->image.size() != client->size() && client->width() > 0 && client->height() > 0) ResizeSurface();
    if (!surface_->invalid.isEmpty()) {
        // Marks the WM_PAINT as answering a Qt paint event.
        inPaintEvent_ = true;
        Dispatch(WM_PAINT, 0, 0);
        if (!*alive || !widget_ || !surface_) return;
        inPaintEvent_ = false;
    }
    if (surface_->painter) {
        // A context outlived its message: the picture is read as it stands, and the context
        // begins again if it draws more.
        surface_->painter.reset();
        surface_->painterStateOwner = nullptr;
    }
    QPainter painter(GetClientWidget());
    // Only the region Qt asked for is copied from the image.
    for (const QRect& r : static_cast<QPaintEvent*>(event)->region()) painter.drawImage(r, surface_->image, r);
    if ((style_ & WS_BORDER) && (style_ & WS_POPUP) && widget_->isWindow()) {
        // A pop-up's thin frame, in the colour of window frames.
        painter.setPen(Qt::black);
        painter.drawRect(widget_->rect().adjusted(0, 0, -1, -1));
    }
}

void CWnd::Invalidate(BOOL bErase)
{
    InvalidateRect(nullptr, bErase);
}

void CWnd::InvalidateRect(const CRect* rect, BOOL bErase)
{
    AssertUiThread();
    if (!widget_) return;
    QWidget* client = GetClientWidget();
    const QRect area = rect ? QRect(rect->left, rect->top, rect->Width(), rect->Height()) : client->rect();
    if (surface_) {
        // Clipped to the surface, so an area partly outside it marks only the part inside.
        surface_->invalid += area.intersected(QRect(QPoint(0, 0), surface_->image.size()));
        if (bErase) surface_->erase = true;
        // An area that is wholly covered gets no paint from Qt, so a WM_PAINT is queued for it.
        if (client->isVisible() && !client->visibleRegion().intersects(area)) QueueCoveredPaint();
    }
    // Qt is told as well, which is all that happens for windows without a surface.
    client->update(area);
}

bool CWnd::PaintCovered()
{
    // Returns whether WM_PAINT was sent directly.
    if (!widget_ || !surface_ || surface_->invalid.isEmpty() || !GetClientWidget()->isVisible()) return false;
    if (surface_->invalid.intersects(GetClientWidget()->visibleRegion())) return false;  // Qt's paint comes
    Dispatch(WM_PAINT, 0, 0);
    return true;
}

void CWnd::QueueCoveredPaint()
{
    // At most one queued paint per window; the flag clears when it runs.
    if (coveredPaintQueued_ || !surface_ || surface_->invalid.isEmpty()) return;
    coveredPaintQueued_ = true;
    const HWND handle = GetSafeHwnd();
    QueueOnUiThread([handle] {
        CWnd* wnd = FromHandle(handle);
        if (!wnd) return;
        // Cleared before painting, so a paint that invalidates again can queue another.
        wnd->coveredPaintQueued_ = false;
        wnd->PaintCovered();
    });
}

void CWnd::UpdateWindow()
{
    AssertUiThread();
    if (!widget_ || !widget_->isVisible()) return;
    // A window Qt paints itself (a dialog, a frame, a control): Qt keeps what is invalid in it
    // and its children as update requests of the top-level window; sending them paints that
    // now, and what is valid stays as it is. Qt leaves out the windows of this layer that their
    // own children cover wholly (a view under its chart), whose paints wait in the queue:
    // they paint now as well.
    if (!surface_) {
        QCoreApplication::sendPostedEvents(widget_->window(), QEvent::UpdateRequest);
        std::vector<HWND> covered;  // by handle: a paint may take windows away
        for (const QWidget* child : widget_->findChildren<QWidget*>())
            if (const CWnd* wnd = FromWidget(child); wnd && wnd->coveredPaintQueued_)
                covered.push_back(wnd->GetSafeHwnd());
        for (const HWND handle : covered)
            if (CWnd* wnd = FromHandle(handle)) wnd->PaintCovered();
    } else if (!surface_->invalid.isEmpty() && !PaintCovered()) {
        // A visible invalid region is painted at once by repainting the client widget.
        GetClientWidget()->repaint(surface_->invalid);
    }
}

void CWnd::MoveWindow(int x, int y, int width, int height, BOOL bRepaint)
{
    AssertUiThread();
    if (!widget_) return;
    if (widget_->isWindow()) {
        // A top-level window's rectangle is its frame's, as GetWindowRect gives it; a dialog
        // of fixed size takes the new size as its fixed size.
        const QSize frame = widget_->frameGeometry().size() - widget_->geometry().size();
        const QSize client(std::max(width - frame.width(), 0), std::max(height - frame.height(), 0));
        if (widget_->minimumSize() == widget_->maximumSize()) widget_->setFixedSize(client);
        else widget_->resize(client);
        // A window not shown yet that keeps its place is still placed by the window system
        // when shown (a dialog centred on its owner).
        if (widget_->isVisible() || widget_->frameGeometry().topLeft() != QPoint(x, y)) widget_->move(x, y);
    } else {
        widget_->setGeometry(x, y, std::max(width, 0), std::max(height, 0));
    }
    if (!widget_->isVisible()) {
        // Qt sizes a hidden widget when it is shown; the window learns its size now.
        LayOutNonClient();
        // Stops when the WM_SIZE handler destroyed the window.
        if (!ClientResized()) return;
    }
    if (bRepaint && widget_) Invalidate(TRUE);
}

BOOL CWnd::SetWindowPos(const CWnd*, int x, int y, int cx, int cy, UINT flags)
{
    AssertUiThread();
    if (!widget_) return FALSE;
    const bool wasVisible = widget_->isVisible();
    if (!(flags & SWP_NOSIZE)) {
        const QSize size(std::max(cx, 0), std::max(cy, 0));
        // A fixed-size window takes the new size as its fixed size; otherwise its minimum and
        // maximum would hold it where it is.
        if (widget_->isWindow() && widget_->minimumSize() == widget_->maximumSize()) widget_->setFixedSize(size);
        widget_->resize(size);
    }
    if (!(flags & SWP_NOMOVE)) widget_->move(x, y);
    if (!widget_->isVisible()) {
        LayOutNonClient();
        if (!ClientResized()) return TRUE;
    }
    if (flags & SWP_SHOWWINDOW) {
        // A window shown comes out on top; one showing already is raised.
        ShowWindow((flags & SWP_NOACTIVATE) ? SW_SHOWNA : SW_SHOW);
        if (wasVisible && widget_ && widget_->isWindow() && !(flags & SWP_NOZORDER)) widget_->raise();
    }
    return TRUE;
}

void CWnd::MoveWindow(const CRect& rect, BOOL bRepaint)
{
    MoveWindow(rect.left, rect.top, rect.Width(), rect.Height(), bRepaint);
}

BOOL CWnd::ShowWindow(int nCmdShow)
{
    AssertUiThread();
    if (!widget_) return FALSE;
    // The result is the earlier visibility. isHidden reads the widget's own flag, so a child
    // inside a hidden parent counts as visible.
    const BOOL wasVisible = widget_->isHidden() ? FALSE : TRUE;
    if (nCmdShow == SW_HIDE) {
        widget_->hide();
    } else if (nCmdShow == SW_SHOWNA && widget_->isWindow() && !widget_->testAttribute(Qt::WA_ShowWithoutActivating)) {
        widget_->setAttribute(Qt::WA_ShowWithoutActivating);
        widget_->show();
        widget_->setAttribute(Qt::WA_ShowWithoutActivating, false);
    } else {
        widget_->show();
    }
    return wasVisible;
}

BOOL CWnd::EnableWindow(BOOL bEnable)
{
    AssertUiThread();
    if (!widget_) return FALSE;
    // The result is whether the window was disabled before the call.
    const BOOL wasDisabled = widget_->testAttribute(Qt::WA_Disabled) ? TRUE : FALSE;
    widget_->setEnabled(bEnable != FALSE);
    return wasDisabled;
}

BOOL CWnd::IsWindowEnabled() const
{
    return widget_ && !widget_->testAttribute(Qt::WA_Disabled) ? TRUE : FALSE;
}

BOOL CWnd::IsWindowVisible() const
{
    return widget_ && widget_->isVisible() ? TRUE : FALSE;
}

void CWnd::GetClientRect(CRect* rect) const
{
    const QWidget* client = GetClientWidget();
    *rect = client ? CRect(0, 0, client->width(), client->height()) : CRect();
}

void CWnd::GetWindowRect(CRect* rect) const
{
    if (!widget_) {
        *rect = CRect();
        return;
    }
    // A child's rectangle is its own area mapped into screen coordinates.
    const QRect frame = widget_->isWindow() ? widget_->frameGeometry()
                                            : QRect(widget_->mapToGlobal(QPoint(0, 0)), widget_->size());
    *rect = CRect(frame.left(), frame.top(), frame.left() + frame.width(), frame.top() + frame.height());
}

void CWnd::ClientToScreen(CPoint* point) const
{
    if (!widget_) return;
    const QPoint p = GetClientWidget()->mapToGlobal(QPoint(point->x, point->y));
    *point = CPoint(p.x(), p.y());
}

void CWnd::ScreenToClient(CPoint* point) const
{
    if (!widget_) return;
    const QPoint p = GetClientWidget()->mapFromGlobal(QPoint(point->x, point->y));
    *point = CPoint(p.x(), p.y());
}

void SetControlText(QWidget* widget, const QString& text, DWORD style)
{
    if (auto* label = qobject_cast<QLabel*>(widget)) {
        label->setProperty(RawTextProperty, text);
        // With SS_NOPREFIX the text is shown as given; otherwise the '&' marks are removed from
        // the label. ControlText reads the raw text back.
        label->setText((style & SS_NOPREFIX) ? text : StripPrefixes(text));
    } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        button->setText(text);
    } else if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
        edit->setText(text);
    } else if (auto* group = qobject_cast<QGroupBox*>(widget)) {
        group->setTitle(text);
    } else {
        widget->setWindowTitle(text);
    }
}

QString ControlText(const QWidget* widget)
{
    if (auto* label = qobject_cast<const QLabel*>(widget)) {
        const QVariant raw = label->property(RawTextProperty);
        // A label whose text was set some other way lacks the property, so its shown text is
        // returned.
        return raw.isValid() ? raw.toString() : label->text();
    }
    if (auto* button = qobject_cast<const QAbstractButton*>(widget)) return button->text();
    if (auto* edit = qobject_cast<const QLineEdit*>(widget)) return edit->text();
    if (auto* group = qobject_cast<const QGroupBox*>(widget)) return group->title();
    return widget->windowTitle();
}

void CWnd::SetWindowText(const std::string& text)
{
    AssertUiThread();
    if (widget_) SetControlText(widget_, Cp1252ToQString(text), style_);
}

std::string CWnd::GetWindowText() const
{
    return widget_ ? QStringToCp1252(ControlText(widget_)) : std::string();
}

CWnd* CWnd::GetDlgItem(int id) const
{
    if (!widget_) return nullptr;
    // The children of a window with a non-client area lie in its client widget.
    const QWidget* parents[] = {widget_, GetClientWidget()};
    for (const QWidget* parent : parents) {
        for (QObject* child : parent->children()) {
            if (!child->isWidgetType()) continue;
            CWnd* wnd = FromWidget(static_cast<QWidget*>(child));
            if (wnd && wnd->GetDlgCtrlID() == id) return wnd;
        }
    }
    return nullptr;
}

BOOL EnumChildWindows(CWnd* parent, BOOL (*proc)(HWND, LPARAM), LPARAM lParam)
{
    if (!parent || !parent->GetWidget() || !proc) return TRUE;
    std::vector<HWND> handles;
    // All descendants are searched, not only direct children, and each object is gathered by
    // handle before any callback runs.
    for (QWidget* child : parent->GetWidget()->findChildren<QWidget*>()) {
        CWnd* wnd = CWnd::FromWidget(child);
        // A window with a non-client area is met once, whichever of its widgets comes.
        if (wnd && wnd != parent && wnd->GetSafeHwnd() &&
            std::find(handles.begin(), handles.end(), wnd->GetSafeHwnd()) == handles.end())
            handles.push_back(wnd->GetSafeHwnd());
    }
    for (HWND handle : handles) {
        // Windows that a callback destroyed are skipped, and a callback returning FALSE stops the
        // walk.
        if (!CWnd::FromHandle(handle)) continue;
        if (!proc(handle, lParam)) return FALSE;
    }
    return TRUE;
}

CWnd* CWnd::GetParent() const
{
    if (!widget_) return nullptr;
    // The nearest ancestor widget that has an object; plain Qt widgets in between are skipped.
    for (QWidget* w = widget_->parentWidget(); w; w = w->parentWidget()) {
        if (CWnd* wnd = FromWidget(w)) return wnd;
    }
    return nullptr;
}

CWnd* CWnd::GetOwner() const
{
    // AttachWidget clears owner_, so without a later owner the parent answers.
    return owner_ ? owner_ : GetParent();
}

CFrameWnd* CWnd::GetParentFrame() const
{
    for (CWnd* wnd = GetParent(); wnd; wnd = wnd->GetParent()) {
        if (wnd->IsKindOf(&CFrameWnd::Runtime)) return static_cast<CFrameWnd*>(wnd);
    }
    return nullptr;
}

CWnd* CWnd::SetFocus()
{
    AssertUiThread();
    // Read before focus moves, so it is the window that had focus.
    CWnd* previous = GetFocus();
    if (widget_) widget_->setFocus(Qt::OtherFocusReason);
    return previous;
}

CWnd* CWnd::GetFocus()
{
    for (QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget()) {
        if (CWnd* wnd = FromWidget(w)) return wnd;
    }
    return nullptr;
}

CWnd* CWnd::SetCapture()
{
    AssertUiThread();
    CWnd* previous = FromHandle(g_capture);
    // The window that already holds the capture gets nothing new and no WM_CAPTURECHANGED.
    if (previous == this) return previous;
    g_capture = handle_;
    // A new capture drops any clip rectangle.
    g_clip.reset();
    if (previous) {
        if (previous->widget_ && previous->GetClientWidget()->isVisible()) previous->GetClientWidget()->releaseMouse();
        // The window losing the capture is told, with the new holder's handle in lParam.
        previous->SendMessage(WM_CAPTURECHANGED, 0, LPARAM(handle_.load()));
    }
    // Grabbed only when visible, and only if the WM_CAPTURECHANGED handler did not move the
    // capture elsewhere.
    if (widget_ && GetClientWidget()->isVisible() && g_capture == handle_) GetClientWidget()->grabMouse();
    return previous;
}

CWnd* CWnd::GetCapture()
{
    return FromHandle(g_capture);
}

BOOL CWnd::ReleaseCapture()
{
    AssertUiThread();
    CWnd* previous = FromHandle(g_capture);
    g_capture = nullptr;
    g_clip.reset();
    if (!previous) return TRUE;
    if (previous->widget_ && previous->GetClientWidget()->isVisible()) previous->GetClientWidget()->releaseMouse();
    // lParam 0: no window takes over the capture.
    previous->SendMessage(WM_CAPTURECHANGED, 0, 0);
    return TRUE;
}

UINT_PTR CWnd::SetTimer(UINT_PTR id, UINT elapse, void*)
{
    AssertUiThread();
    if (!widget_) return 0;
    // Reusing an id restarts that timer instead of adding a second one.
    KillTimer(id);
    // Capped to the largest int, so 0xFFFFFFFF milliseconds becomes 0x7FFFFFFF.
    const int qtId = widget_->startTimer(int(std::min<UINT>(elapse, 0x7FFFFFFF)));
    // Qt returns 0 when it cannot start the timer, and SetTimer then returns 0 too.
    if (qtId == 0) return 0;
    timers_[qtId] = id;
    return id;
}

BOOL CWnd::KillTimer(UINT_PTR id)
{
    AssertUiThread();
    // A linear search by the program's id, since the map is keyed by Qt's timer id.
    for (auto it = timers_.begin(); it != timers_.end(); ++it) {
        if (it->second == id) {
            if (widget_) widget_->killTimer(it->first);
            timers_.erase(it);
            return TRUE;
        }
    }
    return FALSE;
}
