// A frame's toolbars as the user customises them: the commands a button may carry, the
// user's own toolbars (made, renamed, deleted) and the names they may have.
#include "platform/Frame.h"

#include "platform/Menu.h"
#include "platform/Mnemonics.h"
#include "platform/Resources.h"
#include "platform/Text.h"
#include "platform/ToolbarCustomize.h"
#include "platform/UiThread.h"

#include <QAction>
#include <QMenu>
#include <QToolBar>

#include <algorithm>
#include <optional>

namespace {

// A menu item's text as a list shows it: without the accelerator's text after a tab and
// without the '&' that marks a mnemonic ("&&" is one '&').
std::string PlainMenuText(const QString& text)
{
    return QStringToCp1252(StripPrefixes(text.section(QLatin1Char('\t'), 0, 0)));
}

bool IsRecentFile(UINT id)
{
    return id >= ID_FILE_MRU_FILE1 && id <= ID_FILE_MRU_LAST;
}

// The control ids of frame's toolbars, in increasing order.
std::vector<UINT> ToolBarIds(const CFrameWnd& frame)
{
    std::vector<UINT> ids;
    for (const CToolBar* bar : frame.GetToolBars()) ids.push_back(UINT(bar->GetDlgCtrlID()));
    std::sort(ids.begin(), ids.end());
    return ids;
}

// Whether a command id (of a menu or a toolbar template) is none a toolbar button may carry:
// the recent files change from run to run; the commands that show or hide the toolbars
// (barIds, in increasing order) belong to the bars.
bool KeptOffToolbars(UINT id, const std::vector<UINT>& barIds)
{
    return IsRecentFile(id) || id == ID_VIEW_TOOLBAR || IsUserToolBarId(id) ||
           std::binary_search(barIds.begin(), barIds.end(), id);
}

// Calls visit(action, id) for the commands of menu and its submenus in order, but
// those kept off the toolbars.
template <class Visit>
void ForEachToolbarCommand(const QMenu* menu, const std::vector<UINT>& barIds, const Visit& visit)
{
    for (QAction* action : menu->actions()) {
        if (const QMenu* popup = action->menu()) {
            ForEachToolbarCommand(popup, barIds, visit);
            continue;
        }
        const UINT id = action->isSeparator() ? 0 : action->data().toUInt();
        if (id != 0 && !KeptOffToolbars(id, barIds)) visit(*action, id);
    }
}

QString TrimmedName(const std::string& name)
{
    return Cp1252ToQString(name).trimmed();
}

}  // namespace

UINT ToolbarCreateMessage()
{
    return RegisterWindowMessage(ToolbarCreateMessageName);
}

std::vector<CFrameWnd::ToolbarCommand> CFrameWnd::GetToolbarCommands() const
{
    std::vector<ToolbarCommand> commands;
    if (!menu_) return commands;
    const std::vector<UINT> barIds = ToolBarIds(*this);
    for (QAction* entry : menu_->GetQMenu()->actions()) {
        const QMenu* popup = entry->menu();
        if (!popup) continue;
        const std::string category = PlainMenuText(entry->text());
        ForEachToolbarCommand(popup, barIds, [&](const QAction& action, UINT id) {
            const bool listed = std::any_of(commands.begin(), commands.end(), [&](const ToolbarCommand& c) {
                return c.id == id && c.category == category;
            });
            if (!listed) commands.push_back({id, category, PlainMenuText(action.text())});
        });
    }
    return commands;
}

std::vector<UINT> CFrameWnd::GetToolbarCommandIds() const
{
    std::vector<UINT> ids;
    const std::vector<UINT> barIds = ToolBarIds(*this);
    if (menu_) ForEachToolbarCommand(menu_->GetQMenu(), barIds, [&](const QAction&, UINT id) { ids.push_back(id); });
    for (const CToolBar* bar : GetToolBars()) {
        const ToolbarTemplate* tmpl = FindToolbarTemplate(bar->GetTemplateId());
        if (!tmpl) continue;
        for (UINT id : tmpl->buttons) {
            if (id != ID_SEPARATOR && !KeptOffToolbars(id, barIds)) ids.push_back(id);
        }
    }
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    return ids;
}

bool CFrameWnd::IsToolbarCommand(UINT id) const
{
    const std::vector<UINT> ids = GetToolbarCommandIds();
    return std::binary_search(ids.begin(), ids.end(), id);
}

std::string CFrameWnd::GetCommandText(UINT id) const
{
    std::optional<std::string> menuText;
    if (menu_) {
        ForEachToolbarCommand(menu_->GetQMenu(), ToolBarIds(*this), [&](const QAction& action, UINT command) {
            if (command == id && !menuText) menuText = PlainMenuText(action.text());
        });
    }
    return menuText ? *menuText : LoadCommandPrompt(id).ShortText();
}

std::string CFrameWnd::CheckToolbarName(const std::string& name, const CToolBar* renamed) const
{
    const QString wanted = TrimmedName(name);
    if (wanted.isEmpty()) return CustomizeString(CustomizeText::EmptyName);
    for (const CToolBar* bar : GetToolBars()) {
        if (bar != renamed && TrimmedName(bar->GetWindowText()).compare(wanted, Qt::CaseInsensitive) == 0)
            return FormatCustomizeString(CustomizeText::TakenName, QStringToCp1252(wanted));
    }
    return {};
}

LRESULT CFrameWnd::OnToolbarCreateNew(WPARAM wParam, LPARAM lParam)
{
    AssertUiThread();
    const auto* name = reinterpret_cast<const std::string*>(lParam);
    if (!name || !GetMainWindow() || !CheckToolbarName(*name).empty()) return 0;
    UINT id = UINT(wParam);
    for (UINT free = FirstUserToolBarId; id == 0 && free <= LastUserToolBarId; ++free) {
        if (!GetToolBar(free)) id = free;
    }
    if (!IsUserToolBarId(id) || GetToolBar(id)) return 0;
    auto bar = std::make_unique<CToolBar>();
    if (!bar->Create(this, id)) return 0;
    bar->SetWindowText(QStringToCp1252(TrimmedName(*name)));
    // Its pictures are as large as those of the frame's own bars, and so is the bar.
    for (const CToolBar* other : GetToolBars()) {
        const ToolbarTemplate* tmpl = FindToolbarTemplate(other->GetTemplateId());
        auto* widget = qobject_cast<QToolBar*>(bar->GetWidget());
        if (!tmpl || !widget) continue;
        widget->setIconSize(QSize(tmpl->buttonSize.cx, tmpl->buttonSize.cy));
        break;
    }
    // Shown now, as a bar the frame made is with the frame (not once the layout's queue runs).
    bar->ShowWindow(SW_SHOW);
    CToolBar* made = bar.get();
    userToolBars_.push_back(std::move(bar));
    ToolBarsChanged();
    return reinterpret_cast<LRESULT>(made);
}

BOOL CFrameWnd::RenameToolBar(CToolBar* bar, const std::string& name)
{
    AssertUiThread();
    const bool mine =
        std::any_of(userToolBars_.begin(), userToolBars_.end(), [bar](const auto& b) { return b.get() == bar; });
    if (!bar || !mine || !CheckToolbarName(name, bar).empty()) return FALSE;
    bar->SetWindowText(QStringToCp1252(TrimmedName(name)));
    ToolBarsChanged();
    return TRUE;
}

BOOL CFrameWnd::DeleteToolBar(CToolBar* bar)
{
    AssertUiThread();
    const auto owned =
        std::find_if(userToolBars_.begin(), userToolBars_.end(), [bar](const auto& b) { return b.get() == bar; });
    if (!bar || owned == userToolBars_.end()) return FALSE;
    std::erase(toolbars_, bar->GetSafeHwnd());
    userToolBars_.erase(owned);  // its window goes with it
    ToolBarsChanged();
    return TRUE;
}

void CFrameWnd::ToolBarsChanged()
{
    FillToolbarsMenu();
    RefreshToolbarCustomizeDialog();
}
