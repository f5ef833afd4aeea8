// Frame windows: the main window with its menu bar, toolbars, status bar and active view.
// Commands reach the active view (and its document) first, then the frame, then the
// application. The layout of toolbars (where each docks, whether it shows, the buttons of
// each and the toolbars the user made) and the window's placement are kept in the
// application's settings from one run to the next. A toolbar's control id is also a command
// of its frame, which shows or hides the bar (ticked while it shows).
#pragma once

#include "platform/Window.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

class CDocument;
class CMenu;
class CView;
class QMainWindow;
class QSettings;
struct CCreateContext;

// Control ids of the toolbars a user makes (each also the command that shows or hides it).
constexpr UINT FirstUserToolBarId = 0xE828;
constexpr UINT LastUserToolBarId = 0xE8FF;
constexpr int MaxUserToolBars = int(LastUserToolBarId - FirstUserToolBarId + 1);
constexpr bool IsUserToolBarId(UINT id)
{
    return id >= FirstUserToolBarId && id <= LastUserToolBarId;
}

// The registered message that makes a user toolbar: lParam points to its name (a
// std::string, Windows-1252), wParam is its control id, 0 for the first free one. The reply
// is the new CToolBar*, 0 when the name or the id is refused or every id is taken.
constexpr const char* ToolbarCreateMessageName = "AFX_WM_CREATETOOLBAR";
UINT ToolbarCreateMessage();

class CToolBar : public CWnd
{
public:
    static const CRuntimeClass Runtime;
    const CRuntimeClass* GetRuntimeClass() const override { return &Runtime; }

    // A toolbar docked along the top of frame, movable to any side or floating.
    BOOL Create(class CFrameWnd* frame, UINT id = AFX_IDW_TOOLBAR);
    // Buttons of a toolbar template: images from its strip, tooltips and status prompts
    // from the commands' strings ("prompt\ntip"). FALSE when the template is not registered.
    // The template is the bar's own: Reset All puts its buttons back.
    BOOL LoadToolBar(UINT resourceId);
    UINT GetTemplateId() const { return templateId_; }
    int GetCount() const;                // buttons and separators
    UINT GetItemID(int index) const;     // ID_SEPARATOR for a separator
    // The buttons and separators in order (ID_SEPARATOR for a separator).
    std::vector<UINT> GetButtons() const;
    // Index of the button of command id, -1 without one.
    int CommandToIndex(UINT id) const;
    // Puts the button of command id before index (at the end for -1 or an index past it):
    // the command's picture from the frame's toolbar templates, else its menu text. A button
    // of id the bar has already moves there. FALSE for ID_SEPARATOR or a command no toolbar
    // may carry (CFrameWnd::IsToolbarCommand).
    BOOL InsertButton(int index, UINT id);
    // Removes the button or separator at index; a separator left first, last or beside
    // another goes with it. FALSE for an index outside the bar.
    BOOL RemoveButton(int index);
    // Replaces the buttons: the commands of ids not in allowed (the commands a toolbar may
    // carry, CFrameWnd::GetToolbarCommandIds, in increasing order) are skipped, as are a
    // command's second button and separators first or beside another. The caller gives
    // allowed once for the buttons of many bars.
    void SetButtons(const std::vector<UINT>& ids, const std::vector<UINT>& allowed);
    // Update handlers of the buttons through target; a button whose command no target
    // handles is disabled.
    void UpdateButtons(CCmdTarget* target);
    // A button at the bar's end whose menu offers command (the customise command) under
    // text; without enable the button goes. It counts as none of the bar's buttons.
    void EnableCustomizeButton(BOOL enable, UINT command, const std::string& text);
    BOOL HasCustomizeButton() const;
    // Made by the user (its id one of IsUserToolBarId).
    bool IsUserToolBar() const;

private:
    UINT templateId_ = 0;
};

class CStatusBar : public CWnd
{
public:
    static const CRuntimeClass Runtime;
    const CRuntimeClass* GetRuntimeClass() const override { return &Runtime; }

    BOOL Create(class CFrameWnd* frame, UINT id = AFX_IDW_STATUS_BAR);
    // Panes by id: ID_SEPARATOR is the message pane (prompts of menu items and toolbar
    // buttons while the pointer is on them, else its own text, "Ready" at first); the others
    // are indicator panes.
    BOOL SetIndicators(const UINT* ids, int count);
    BOOL SetPaneText(int index, const std::string& text);
    std::string GetPaneText(int index) const;
};

class CFrameWnd : public CWnd
{
public:
    static const CRuntimeClass Runtime;
    const CRuntimeClass* GetRuntimeClass() const override { return &Runtime; }

    // Enters the status-bar command into the frame's table.
    CFrameWnd();
    ~CFrameWnd() override;

    // Creates the frame with the menu, accelerators and icon (an image resource) of
    // resourceId and the title of its string (up to the first "\n"); OnCreate then makes the
    // bars and OnCreateClient the view of context. Restores the saved layout. The frame is
    // not shown yet. Alt+F4 sends WM_CLOSE, as the window system's close does.
    virtual BOOL LoadFrame(UINT resourceId, DWORD style = WS_OVERLAPPEDWINDOW, CWnd* parent = nullptr,
                           CCreateContext* context = nullptr);
    // Default: the view of the context (CreateView).
    virtual BOOL OnCreateClient(CREATESTRUCT* cs, CCreateContext* context);
    // Creates a view of the context's class as the frame's client, attached to the context's
    // document; null when that fails.
    CView* CreateView(CCreateContext* context, UINT id = AFX_IDW_PANE_FIRST);

    CView* GetActiveView() const;
    // Makes view the active view; with notify, the old one and then the new one hear of it.
    void SetActiveView(CView* view, BOOL notify = TRUE);
    CDocument* GetActiveDocument() const;
    // After a document was created or opened: the views' OnInitialUpdate, the active view,
    // the caption, and the frame shown when makeVisible.
    void InitialUpdateFrame(CDocument* document, BOOL makeVisible);
    void ActivateFrame(int nCmdShow = -1);
    // Caption: "<document title> - <frame title>", with a "*" before a modified document's
    // title, or the frame title without a document.
    virtual void OnUpdateFrameTitle(BOOL addToTitle);
    // Text of the status bar's message pane.
    void SetMessageText(const std::string& text);
    CMenu* GetMenu() const { return menu_.get(); }
    CStatusBar* GetStatusBar() const;

    // Files dropped on the frame arrive as WM_DROPFILES (OnDropFiles) while accepted.
    void DragAcceptFiles(BOOL accept = TRUE);
    // Default: opens each file through the application (after the save question).
    virtual void OnDropFiles(const std::vector<std::filesystem::path>& files);

    // Whether the frame may close: for the main frame the save question of its document
    // (SaveModified); TRUE for another frame.
    virtual BOOL CanCloseFrame();

    // The update handlers of the toolbar buttons (the application calls this when idle).
    void OnIdleUpdateCmdUI();

    BOOL OnCmdMsg(UINT nID, int nCode, CCmdUI* pCmdUI, bool probeOnly) override;

    // The pane menu: a right click on a toolbar or on the menu bar shows the frame's
    // toolbars by title (a choice shows or hides one) and then the customise command with
    // its text (Windows-1252); the item toolbarsMenuId of the frame's menu gives its place
    // to the same entries. Call once the toolbars have their titles.
    void EnablePaneMenu(BOOL enable, UINT customizeCommand, const std::string& customizeText, UINT toolbarsMenuId);
    // What a right click on a bar shows, at a screen point (the popup-menu chooser, when
    // installed, chooses).
    void ShowPaneMenu(CPoint screenPoint);
    // The modeless toolbar customising dialog of this frame: the commands of the menus by
    // menu, to drag onto a toolbar or to add to the toolbar chosen, the chosen toolbar's
    // buttons to remove, and the toolbars to show or hide, make, rename, delete (the user's)
    // or reset (Reset All). While it is open a toolbar button dragged off its bar goes, one
    // dropped on a bar moves there, and a click runs no command. One at a time; it deletes
    // itself when closed.
    void ShowToolbarCustomizeDialog();
    // Puts the bars OnCreate made back where it put them, shown, with their templates'
    // buttons; the user's toolbars stay as they are.
    void ResetToolbarLayout();

    // The toolbars, the frame's own first, then the user's in the order they were made.
    std::vector<CToolBar*> GetToolBars() const;
    // The toolbar of control id, null without one.
    CToolBar* GetToolBar(UINT id) const;

    // A command a toolbar button may carry, as the customising dialog lists it: the menu it
    // is in (category, the menu's title) and its text there, both without '&' and the
    // accelerator's text (Windows-1252).
    struct ToolbarCommand {
        UINT id = 0;
        std::string category;
        std::string text;
    };
    // The commands of the frame's menu, menu by menu in the menu bar's order and in each
    // menu's order, submenus included; the recent files and the commands that show or hide
    // the toolbars are not among them.
    std::vector<ToolbarCommand> GetToolbarCommands() const;
    // The commands a toolbar button may carry, in increasing order: those of
    // GetToolbarCommands and the buttons of the bars' templates (the commands it leaves out
    // not among them either).
    std::vector<UINT> GetToolbarCommandIds() const;
    // Whether a toolbar button may carry id (one of GetToolbarCommandIds).
    bool IsToolbarCommand(UINT id) const;
    // What a button of id shows without a picture: its menu text, else its tooltip, else its
    // status-bar prompt.
    std::string GetCommandText(UINT id) const;

    // Empty when name (Windows-1252; spaces around it do not count) may be the title of a
    // new user toolbar, or of renamed when given; else the message that says why not: the
    // name is empty, or another toolbar has it (capitals and small letters alike).
    std::string CheckToolbarName(const std::string& name, const CToolBar* renamed = nullptr) const;
    // Titles a user toolbar with name (spaces around it dropped). FALSE, and nothing changes,
    // for a toolbar OnCreate made or a name CheckToolbarName refuses.
    BOOL RenameToolBar(CToolBar* bar, const std::string& name);
    // Deletes a user toolbar; FALSE for a toolbar OnCreate made.
    BOOL DeleteToolBar(CToolBar* bar);

    // ID_VIEW_STATUS_BAR: shows or hides the status bar; its item is ticked while it shows.
    void OnViewStatusBar();
    void OnUpdateViewStatusBar(CCmdUI* pCmdUI);

    // The frame's own part of the caption (the application's title).
    std::string m_strTitle;

    // Called by the frame's bars (not for the program's own use): a bar made, a bar's
    // buttons or title changed, the status bar made.
    void AddToolBar(CToolBar* bar);
    void ToolBarsChanged();
    void SetStatusBarObject(CStatusBar* bar);
    QMainWindow* GetMainWindow() const;

protected:
    int OnCreate(CREATESTRUCT* cs) override;
    // Default: when CanCloseFrame allows it, the main frame closes every document (and so
    // itself); another frame closes.
    void OnClose() override;
    void OnDestroy() override;
    // Frames delete themselves when their window is gone; the main frame's end ends the program.
    void PostNcDestroy() override;
    bool HandleKindEvent(QEvent* event) override;
    // WM_DROPFILES, and ToolbarCreateMessage (OnToolbarCreateNew) when the message table
    // has no handler of it.
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    // The making of a user toolbar (ToolbarCreateMessage): a bar of the id asked for (or the
    // first free one) titled with the name, docked at the top after the other bars. Returns
    // the new CToolBar*, 0 when the name or the id is refused or every id is taken.
    LRESULT OnToolbarCreateNew(WPARAM wParam, LPARAM lParam);

private:
    void SaveLayout();
    void RestoreLayout();
    // The bars' buttons and the user's toolbars in the layout group open in settings
    // (ToolbarLayout.cpp). Restoring makes the stored user toolbars and gives each bar its
    // stored buttons; what cannot be read, a command no toolbar may carry and a second entry
    // of one bar are skipped.
    void SaveToolBars(QSettings& settings) const;
    void RestoreToolBars(QSettings& settings);
    // The View menu's toolbar list (in place of the placeholder) made afresh.
    void FillToolbarsMenu();
    // The pane menu on a right click of bar.
    void ArmPaneMenu(QWidget* bar);
    // The open customising dialog shows the toolbars as they are now (ToolbarCustomizeDialog.cpp).
    void RefreshToolbarCustomizeDialog();

    HWND activeView_ = nullptr;
    HWND statusBar_ = nullptr;
    std::vector<HWND> toolbars_;
    std::vector<std::unique_ptr<CToolBar>> userToolBars_;
    std::unique_ptr<CMenu> menu_;
    std::string createdLayout_;  // the bars' state as OnCreate made them
    bool paneMenu_ = false;
    UINT customizeCommand_ = 0;
    std::string customizeText_;
};
