// Toolbars: a frame's dockable bars of command buttons, their pictures from toolbar
// templates, the buttons' editing, and the quick customise button at a bar's end.
#include "platform/Frame.h"

#include "platform/Menu.h"
#include "platform/Resources.h"
#include "platform/Text.h"
#include "platform/ToolbarCustomize.h"
#include "platform/UiThread.h"

#include <QAction>
#include <QApplication>
#include <QBitmap>
#include <QContextMenuEvent>
#include <QIcon>
#include <QMainWindow>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>
#include <unordered_map>
#include <vector>

namespace {

// The colour of a toolbar image that shows the button face, as in toolbar bitmaps.
constexpr QRgb ButtonFaceColour = 0xFFC0C0C0;

QToolBar* BarWidget(const CToolBar* bar)
{
    return qobject_cast<QToolBar*>(bar->GetWidget());
}

bool IsCustomizeButton(const QAction* action)
{
    return action->objectName() == QLatin1String(customize_parts::CustomizeButton);
}

QAction* CustomizeAction(const QToolBar* bar)
{
    for (QAction* action : bar->actions()) {
        if (IsCustomizeButton(action)) return action;
    }
    return nullptr;
}

// Takes an entry off its bar; a button's action goes once the events that may still name it
// have run.
void DropEntry(QToolBar* bar, QAction* entry)
{
    bar->removeAction(entry);
    entry->deleteLater();
}

// Of a bar's entries in order, those it keeps: a separator first, last or after another has
// nothing to part.
template <class Entry, class IsSeparator>
std::vector<Entry> WithoutStraySeparators(const std::vector<Entry>& entries, const IsSeparator& isSeparator)
{
    std::vector<Entry> kept;
    for (const Entry& entry : entries) {
        if (isSeparator(entry) && (kept.empty() || isSeparator(kept.back()))) continue;
        kept.push_back(entry);
    }
    if (!kept.empty() && isSeparator(kept.back())) kept.pop_back();
    return kept;
}

// Takes the separators off bar that WithoutStraySeparators does not keep.
void TidySeparators(QToolBar* bar)
{
    const QList<QAction*> entries = ToolbarEntries(bar);
    const std::vector<QAction*> kept =
        WithoutStraySeparators(std::vector<QAction*>(entries.begin(), entries.end()),
                               [](const QAction* entry) { return entry->isSeparator(); });
    for (QAction* entry : entries) {
        if (std::find(kept.begin(), kept.end(), entry) == kept.end()) DropEntry(bar, entry);
    }
}

// Passes the right click on a disabled button to its bar, as a click on the bar's empty part
// reaches it: Qt gives a disabled widget's context-menu request to no other widget.
class DisabledButtonMenus : public QObject
{
public:
    static DisabledButtonMenus* Instance()
    {
        static DisabledButtonMenus* filter = nullptr;
        if (!filter && qApp) {
            filter = new DisabledButtonMenus;
            filter->setParent(qApp);
        }
        return filter;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::ContextMenu || !watched->isWidgetType()) return false;
        auto* button = static_cast<QWidget*>(watched);
        auto* bar = qobject_cast<QToolBar*>(button->parentWidget());
        if (button->isEnabled() || !bar) return false;
        const auto* request = static_cast<QContextMenuEvent*>(event);
        QContextMenuEvent forBar(request->reason(), button->mapTo(bar, request->pos()), request->globalPos(),
                                 request->modifiers());
        QCoreApplication::sendEvent(bar, &forBar);
        return true;
    }
};

// Puts a button's action on bar before before (at the end for null).
void PutButton(QToolBar* bar, QAction* action, QAction* before)
{
    bar->insertAction(before, action);
    QWidget* button = bar->widgetForAction(action);
    if (DisabledButtonMenus* filter = DisabledButtonMenus::Instance(); button && filter)
        button->installEventFilter(filter);
}

// The strip of button pictures of an image resource, read once (by its data: a set
// registered later may give the id other data).
const QImage& Strip(UINT imageId)
{
    static std::unordered_map<const unsigned char*, QImage> strips;
    static const QImage none;
    const ImageResource* image = FindImageResource(imageId);
    if (!image) return none;
    const auto found = strips.find(image->data);
    if (found != strips.end()) return found->second;
    QImage strip;
    strip.loadFromData(QByteArrayView(image->data, qsizetype(image->size)));
    return strips.emplace(image->data, strip).first->second;
}

// The picture of command id in a template's strip (one cell per command in order); a null
// icon when the template has no button of id or its strip no cell for it.
QIcon TemplateImage(const ToolbarTemplate& tmpl, UINT id)
{
    const auto at = std::find(tmpl.buttons.begin(), tmpl.buttons.end(), id);
    if (id == ID_SEPARATOR || at == tmpl.buttons.end()) return {};
    const auto cellIndex = int(std::count_if(tmpl.buttons.begin(), at, [](UINT b) { return b != ID_SEPARATOR; }));
    const QImage& strip = Strip(tmpl.image);
    const QRect cell(cellIndex * tmpl.buttonSize.cx, 0, tmpl.buttonSize.cx, tmpl.buttonSize.cy);
    if (strip.isNull() || !strip.rect().contains(cell)) return {};
    const QImage picture = strip.copy(cell);
    QPixmap icon = QPixmap::fromImage(picture);
    // The face's pixels are the mask's set bits, white in its colour table: a bitmap's white
    // is transparent.
    icon.setMask(QBitmap::fromImage(picture.createMaskFromColor(ButtonFaceColour, Qt::MaskInColor)));
    return QIcon(icon);
}

// The button of command id put before before (at the end for null): its picture, the text it
// shows without one and in the bar's overflow menu, its tooltip and its prompt.
void MakeButton(CToolBar* self, QToolBar* bar, UINT id, const QIcon& icon, QAction* before)
{
    const CommandPrompt strings = LoadCommandPrompt(id);
    const CFrameWnd* frame = self->GetParentFrame();
    QString text = Cp1252ToQString(frame ? frame->GetCommandText(id) : strings.ShortText());
    auto* action = new QAction(text.replace(QLatin1Char('&'), QLatin1String("&&")), bar);
    action->setData(id);
    action->setToolTip(Cp1252ToQString(strings.tip));
    action->setStatusTip(Cp1252ToQString(strings.prompt));
    action->setIcon(icon);
    PutButton(bar, action, before);
    const HWND handle = self->GetSafeHwnd();
    QObject::connect(action, &QAction::triggered, bar, [handle, id] {
        CWnd* wnd = CWnd::FromHandle(handle);
        if (CFrameWnd* owner = wnd ? wnd->GetParentFrame() : nullptr)
            owner->SendMessage(WM_COMMAND, MAKEWPARAM(id, 0), 0);
    });
}

// Adds the buttons and separators of ids (ID_SEPARATOR for one) at the end of bar, before its
// customise button; a button's picture is picture(id).
template <class Picture>
void AddButtons(CToolBar* self, QToolBar* bar, const std::vector<UINT>& ids, const Picture& picture)
{
    QAction* end = CustomizeAction(bar);
    for (UINT id : ids) {
        if (id == ID_SEPARATOR) bar->insertSeparator(end);
        else MakeButton(self, bar, id, picture(id), end);
    }
}

}  // namespace

const CRuntimeClass CToolBar::Runtime{"CToolBar", &CWnd::Runtime, nullptr};

QList<QAction*> ToolbarEntries(const QToolBar* bar)
{
    QList<QAction*> entries;
    for (QAction* action : bar->actions()) {
        if (!IsCustomizeButton(action)) entries << action;
    }
    return entries;
}

QIcon ToolbarCommandImage(const CFrameWnd& frame, UINT id)
{
    for (const CToolBar* bar : frame.GetToolBars()) {
        const ToolbarTemplate* tmpl = FindToolbarTemplate(bar->GetTemplateId());
        if (!tmpl) continue;
        QIcon icon = TemplateImage(*tmpl, id);
        if (!icon.isNull()) return icon;
    }
    return {};
}

BOOL CToolBar::Create(CFrameWnd* frame, UINT id)
{
    AssertUiThread();
    QMainWindow* window = frame ? frame->GetMainWindow() : nullptr;
    if (!window || GetSafeHwnd()) return FALSE;
    auto* bar = new QToolBar(window);
    bar->setObjectName(QStringLiteral("ToolBar-%1").arg(id));
    bar->setAllowedAreas(Qt::AllToolBarAreas);
    window->addToolBar(Qt::TopToolBarArea, bar);
    AttachWidget(bar, id, WS_CHILD | WS_VISIBLE);
    frame->AddToolBar(this);
    return TRUE;
}

BOOL CToolBar::LoadToolBar(UINT resourceId)
{
    AssertUiThread();
    QToolBar* bar = BarWidget(this);
    const ToolbarTemplate* tmpl = FindToolbarTemplate(resourceId);
    if (!bar || !tmpl) return FALSE;
    templateId_ = resourceId;
    for (QAction* entry : ToolbarEntries(bar)) DropEntry(bar, entry);
    bar->setIconSize(QSize(tmpl->buttonSize.cx, tmpl->buttonSize.cy));
    AddButtons(this, bar, tmpl->buttons, [tmpl](UINT id) { return TemplateImage(*tmpl, id); });
    return TRUE;
}

int CToolBar::GetCount() const
{
    const QToolBar* bar = BarWidget(this);
    return bar ? int(ToolbarEntries(bar).size()) : 0;
}

UINT CToolBar::GetItemID(int index) const
{
    const QToolBar* bar = BarWidget(this);
    if (!bar) return ID_SEPARATOR;
    const QList<QAction*> entries = ToolbarEntries(bar);
    if (index < 0 || index >= entries.size()) return ID_SEPARATOR;
    return entries[index]->isSeparator() ? ID_SEPARATOR : entries[index]->data().toUInt();
}

std::vector<UINT> CToolBar::GetButtons() const
{
    std::vector<UINT> ids;
    for (int i = 0, count = GetCount(); i < count; ++i) ids.push_back(GetItemID(i));
    return ids;
}

int CToolBar::CommandToIndex(UINT id) const
{
    if (id == ID_SEPARATOR) return -1;
    const std::vector<UINT> ids = GetButtons();
    const auto at = std::find(ids.begin(), ids.end(), id);
    return at == ids.end() ? -1 : int(at - ids.begin());
}

BOOL CToolBar::InsertButton(int index, UINT id)
{
    AssertUiThread();
    QToolBar* bar = BarWidget(this);
    CFrameWnd* frame = GetParentFrame();
    if (!bar || !frame || id == ID_SEPARATOR || !frame->IsToolbarCommand(id)) return FALSE;
    QList<QAction*> entries = ToolbarEntries(bar);
    if (index < 0 || index > entries.size()) index = int(entries.size());
    if (const int existing = CommandToIndex(id); existing >= 0) {
        QAction* moved = entries[existing];
        if (existing == index || existing + 1 == index) return TRUE;  // it is there already
        bar->removeAction(moved);
        entries.removeAt(existing);
        if (existing < index) --index;
        PutButton(bar, moved, index < entries.size() ? entries[index] : CustomizeAction(bar));
    } else {
        MakeButton(this, bar, id, ToolbarCommandImage(*frame, id),
                   index < entries.size() ? entries[index] : CustomizeAction(bar));
    }
    TidySeparators(bar);
    UpdateButtons(frame);
    frame->ToolBarsChanged();
    return TRUE;
}

BOOL CToolBar::RemoveButton(int index)
{
    AssertUiThread();
    QToolBar* bar = BarWidget(this);
    if (!bar) return FALSE;
    const QList<QAction*> entries = ToolbarEntries(bar);
    if (index < 0 || index >= entries.size()) return FALSE;
    DropEntry(bar, entries[index]);
    TidySeparators(bar);
    if (CFrameWnd* frame = GetParentFrame()) frame->ToolBarsChanged();
    return TRUE;
}

void CToolBar::SetButtons(const std::vector<UINT>& ids, const std::vector<UINT>& allowed)
{
    AssertUiThread();
    QToolBar* bar = BarWidget(this);
    CFrameWnd* frame = GetParentFrame();
    if (!bar || !frame) return;
    std::vector<UINT> wanted;
    std::vector<UINT> seen;  // the commands in wanted, in increasing order
    for (UINT id : ids) {
        if (id != ID_SEPARATOR) {
            const auto at = std::lower_bound(seen.begin(), seen.end(), id);
            if (!std::binary_search(allowed.begin(), allowed.end(), id) || (at != seen.end() && *at == id)) continue;
            seen.insert(at, id);
        }
        wanted.push_back(id);
    }
    const std::vector<UINT> kept = WithoutStraySeparators(wanted, [](UINT id) { return id == ID_SEPARATOR; });
    for (QAction* entry : ToolbarEntries(bar)) DropEntry(bar, entry);
    AddButtons(this, bar, kept, [frame](UINT id) { return ToolbarCommandImage(*frame, id); });
    UpdateButtons(frame);
    frame->ToolBarsChanged();
}

void CToolBar::UpdateButtons(CCmdTarget* target)
{
    QToolBar* bar = BarWidget(this);
    if (!bar || !target) return;
    for (QAction* action : ToolbarEntries(bar)) {
        if (action->isSeparator()) continue;
        CCmdUI state;
        state.m_nID = action->data().toUInt();
        state.DoUpdate(target, TRUE);
        if (state.m_enabled) action->setEnabled(*state.m_enabled);
        if (state.m_check) {
            action->setCheckable(true);
            action->setChecked(*state.m_check != 0);
        }
    }
}

void CToolBar::EnableCustomizeButton(BOOL enable, UINT command, const std::string& text)
{
    AssertUiThread();
    QToolBar* bar = BarWidget(this);
    if (!bar) return;
    if (QAction* old = CustomizeAction(bar)) DropEntry(bar, old);
    if (!enable) return;
    auto* button = new QToolButton(bar);
    button->setObjectName(QLatin1String(customize_parts::CustomizeButton));
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    QString tip = Cp1252ToQString(text);
    button->setToolTip(tip.remove(QLatin1Char('&')));
    const auto pointArrow = [button](Qt::Orientation orientation) {
        button->setArrowType(orientation == Qt::Horizontal ? Qt::DownArrow : Qt::RightArrow);
    };
    pointArrow(bar->orientation());
    QObject::connect(bar, &QToolBar::orientationChanged, button, pointArrow);
    QAction* action = bar->addWidget(button);
    action->setObjectName(QLatin1String(customize_parts::CustomizeButton));
    // The button's menu offers the customise command, as the frame's pane menu does.
    const HWND handle = GetSafeHwnd();
    QObject::connect(button, &QToolButton::clicked, button, [handle, button, command, text] {
        CWnd* wnd = FromHandle(handle);
        CFrameWnd* frame = wnd ? wnd->GetParentFrame() : nullptr;
        if (!frame) return;
        CMenu menu;
        menu.CreatePopupMenu();
        menu.AppendMenu(MF_STRING, command, text);
        const QPoint below = button->mapToGlobal(QPoint(0, button->height()));
        menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, below.x(), below.y(), frame);
    });
}

BOOL CToolBar::HasCustomizeButton() const
{
    const QToolBar* bar = BarWidget(this);
    return bar && CustomizeAction(bar) ? TRUE : FALSE;
}

bool CToolBar::IsUserToolBar() const
{
    const UINT id = UINT(GetDlgCtrlID());
    return GetSafeHwnd() && IsUserToolBarId(id);
}
