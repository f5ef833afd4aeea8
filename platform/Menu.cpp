/*
 * Wraps a Qt menu as a command menu: the root object owns the QMenu, built from a menu template or
 * filled at run time, and keeps a flat list of wrappers for every popup below it. Each command
 * item stores its id in the QAction's data, and CommandOf turns an action back into a command.
 * When a popup is about to show, the root's update target runs UpdateItems over it. TrackPopupMenu
 * points that target at its owner for one show, then either asks an installed test chooser or runs
 * the Qt menu, and returns or sends the chosen command.
 */
#include "platform/Menu.h"

#include "platform/Resources.h"
#include "platform/TestHooks.h"
#include "platform/Text.h"
#include "platform/UiThread.h"
#include "platform/Window.h"

#include <QMenu>

namespace {

// Separators map to 0 and popup entries to MenuPopupId; any other action gives the id stored by
// Build or AppendMenu, and 0 if no id was stored.
UINT CommandOf(const QAction* action)
{
    if (action->isSeparator()) return 0;
    if (action->menu()) return MenuPopupId;
    return action->data().toUInt();
}

// The status-bar prompt of a command: its string up to "\n".
QString PromptOf(UINT id)
{
    return Cp1252ToQString(LoadCommandPrompt(id).prompt);
}

// Only the fields the update handler set are applied, so an unset field leaves the action as it
// was; setCheckable comes first so that setChecked takes effect.
void Apply(const CCmdUI& state, QAction* action)
{
    if (state.m_enabled) action->setEnabled(*state.m_enabled);
    if (state.m_check) {
        action->setCheckable(true);
        action->setChecked(*state.m_check != 0);
    }
    if (state.m_text) action->setText(Cp1252ToQString(*state.m_text));
}

}  // namespace

CMenu::CMenu() = default;

// Popup wrappers point at a QMenu that belongs to the root's QMenu, so owned_ stays empty and only
// the root deletes Qt menus.
CMenu::CMenu(QMenu* menu, CMenu* root) : menu_(menu), root_(root) {}

CMenu::~CMenu()
{
    ReleaseQtMenu();
}

void CMenu::ReleaseQtMenu()
{
    subMenus_.clear();
    menu_ = nullptr;
    // release() takes the menu out of owned_, so DisposeWidget alone decides when it is deleted.
    // The wrappers cleared above were captured by the popups' aboutToShow lambdas, which is why
    // those lambdas are disconnected below.
    QMenu* menu = owned_.release();
    if (!menu) return;
    // A menu goes with its frame, which may close while one of the menu's popups still
    // delivers the click that chose a command: the Qt menus then go once that event is done,
    // as windows do, and no update handler reaches them meanwhile.
    if (InsideEventDelivery()) {
        for (QMenu* popup : menu->findChildren<QMenu*>()) {
            QObject::disconnect(popup, &QMenu::aboutToShow, nullptr, nullptr);
            popup->hide();
        }
    }
    DisposeWidget(menu);
}

BOOL CMenu::LoadMenu(UINT resourceId)
{
    AssertUiThread();
    // Refuses a second load, including on a wrapper; DestroyMenu must come first.
    if (menu_) return FALSE;
    const MenuTemplate* tmpl = FindMenuTemplate(resourceId);
    if (!tmpl) return FALSE;
    owned_ = std::make_unique<QMenu>();
    menu_ = owned_.get();
    for (const MenuItemTemplate& popup : tmpl->popups) Build(popup, menu_);
    return TRUE;
}

// Recurses over the template. Children are checked before text, so a popup with a null text gets
// an empty title. Every popup's wrapper goes into the root's list rather than its parent's list.
void CMenu::Build(const MenuItemTemplate& item, QMenu* into)
{
    if (!item.items.empty()) {
        QMenu* popup = into->addMenu(QString::fromUtf8(item.text ? item.text : ""));
        root_->subMenus_.push_back(std::unique_ptr<CMenu>(new CMenu(popup, root_)));
        CMenu* wrapper = root_->subMenus_.back().get();
        CMenu* root = root_;
        // The target is read when the popup shows, so a SetUpdateTarget call after LoadMenu still
        // applies; with popup as the context, the connection ends with the popup.
        QObject::connect(popup, &QMenu::aboutToShow, popup, [wrapper, root] {
            if (root->updateTarget_) wrapper->UpdateItems(root->updateTarget_);
        });
        for (const MenuItemTemplate& child : item.items) Build(child, popup);
    } else if (!item.text) {
        into->addSeparator();
    } else {
        QAction* action = into->addAction(QString::fromUtf8(item.text));
        action->setData(item.id);
        action->setStatusTip(PromptOf(item.id));
    }
}

BOOL CMenu::CreatePopupMenu()
{
    AssertUiThread();
    if (menu_) return FALSE;
    owned_ = std::make_unique<QMenu>();
    menu_ = owned_.get();
    return TRUE;
}

// Any flags without MF_SEPARATOR add a command. Its text is Windows-1252, unlike the UTF-8
// template texts.
BOOL CMenu::AppendMenu(UINT flags, UINT id, const std::string& text)
{
    if (!menu_) return FALSE;
    if (flags & MF_SEPARATOR) {
        menu_->addSeparator();
        return TRUE;
    }
    QAction* action = menu_->addAction(Cp1252ToQString(text));
    action->setData(id);
    action->setStatusTip(PromptOf(id));
    return TRUE;
}

BOOL CMenu::DestroyMenu()
{
    // Only the root may destroy: a wrapper from GetSubMenu refuses, because its QMenu belongs to
    // the root. Afterwards LoadMenu or CreatePopupMenu may run again.
    if (!menu_ || root_ != this) return FALSE;
    ReleaseQtMenu();
    return TRUE;
}

int CMenu::GetMenuItemCount() const
{
    return menu_ ? int(menu_->actions().size()) : -1;
}

UINT CMenu::GetMenuItemID(int position) const
{
    // A position outside the menu answers MenuPopupId, the same as a popup entry.
    if (!menu_ || position < 0 || position >= menu_->actions().size()) return MenuPopupId;
    return CommandOf(menu_->actions()[position]);
}

CMenu* CMenu::GetSubMenu(int position) const
{
    if (!menu_ || position < 0 || position >= menu_->actions().size()) return nullptr;
    QMenu* popup = menu_->actions()[position]->menu();
    return popup ? WrapperOf(popup) : nullptr;
}

CMenu* CMenu::WrapperOf(QMenu* menu) const
{
    // A linear search of the root's list; it returns null for a QMenu no wrapper holds.
    for (const auto& wrapper : root_->subMenus_) {
        if (wrapper->menu_ == menu) return wrapper.get();
    }
    return nullptr;
}

void CMenu::SetUpdateTarget(CCmdTarget* target)
{
    // Stored on the root, so every popup's aboutToShow reads the same target, even when the call
    // is made on a wrapper.
    root_->updateTarget_ = target;
}

void CMenu::UpdateItems(CCmdTarget* target)
{
    if (!menu_ || !target) return;
    // Handlers may insert items (the recent-file list): the list is read afresh each time.
    for (int i = 0; i < menu_->actions().size(); ++i) {
        QAction* action = menu_->actions()[i];
        if (action->isSeparator()) continue;
        CCmdUI state;
        state.m_nIndex = UINT(i);
        state.m_pMenu = this;
        if (QMenu* popup = action->menu()) {
            // A popup entry answers for its first item's command, and is left as it is
            // without an update handler.
            const UINT first = popup->actions().isEmpty() ? 0 : CommandOf(popup->actions().first());
            // An empty popup, or one that starts with a separator or a nested popup, has no
            // command to ask about.
            if (first == 0 || first == MenuPopupId) continue;
            state.m_nID = first;
            state.m_pSubMenu = WrapperOf(popup);
            state.DoUpdate(target, FALSE);
            // A popup entry takes only the enabled state; check and text changes are ignored.
            if (state.m_enabled) action->setEnabled(*state.m_enabled);
            continue;
        }
        state.m_nID = CommandOf(action);
        state.DoUpdate(target, TRUE);
        // The handler may have replaced the item; the state goes to what stands at its place.
        if (state.m_nIndex == UINT(i) && i < menu_->actions().size() && menu_->actions()[i] == action) Apply(state, action);
        // The loop resumes after the index the handler left in m_nIndex. If a handler at i=3
        // inserts items and sets m_nIndex to 6, the next item updated is 7; when the handler
        // leaves it alone, the loop goes on at i+1.
        i = int(state.m_nIndex);
    }
}

UINT CMenu::TrackPopupMenu(UINT flags, int x, int y, CWnd* owner)
{
    AssertUiThread();
    if (!menu_) return 0;
    // The previous target is restored after the show, so a menu bar's frame gets its target back
    // once the popup is done.
    CCmdTarget* const previousTarget = root_->updateTarget_;
    root_->updateTarget_ = owner;
    UpdateItems(owner);
    UINT chosen = 0;
    if (PopupMenuChooser* chooser = ActivePopupMenuChooser()) {
        PopupMenuRequest request;
        request.point = CPoint(x, y);
        // The chooser sees only this menu's own entries, with their text converted back to
        // Windows-1252.
        for (QAction* action : menu_->actions()) {
            request.items.push_back({CommandOf(action), QStringToCp1252(action->text()), action->isEnabled(),
                                     action->isChecked()});
        }
        chosen = chooser->Answer(request);
    } else if (QAction* action = menu_->exec(QPoint(x, y))) {
        chosen = CommandOf(action);
        // Choosing a popup entry counts as choosing nothing; exec returns null when the menu is
        // dismissed.
        if (chosen == MenuPopupId) chosen = 0;
    }
    root_->updateTarget_ = previousTarget;
    if (flags & TPM_RETURNCMD) return chosen;
    // Without an owner, a chosen command is never sent, yet TRUE is still returned.
    if (chosen && owner) owner->SendMessage(WM_COMMAND, MAKEWPARAM(chosen, 0), 0);
    return chosen ? TRUE : FALSE;
}
