// What the frame's toolbar customising shares inside the layer and with its tests: the texts
// of its dialogs, the names of the customising dialog's parts, the toolbar-name dialog's
// template, the data a dragged command carries, the pictures of commands, and the mode in
// which the toolbars take drops and let their buttons be dragged.
#pragma once

#include "platform/WinTypes.h"

#include <QList>
#include <QObject>
#include <QPoint>
#include <QPointer>

#include <string>

class CFrameWnd;
class QAction;
class QIcon;
class QMimeData;
class QToolBar;

// The texts of the customising dialog, of the name dialog and of their messages.
enum class CustomizeText {
    DialogTitle,
    CommandsTab,
    ToolbarsTab,
    CategoriesLabel,
    CommandsLabel,
    ToolbarLabel,
    AddButton,
    RemoveButton,
    CommandsHint,
    ToolbarsLabel,
    NewButton,
    RenameButton,
    DeleteButton,
    ResetAllButton,
    CloseButton,
    NewToolbarCaption,
    RenameToolbarCaption,
    NameLabel,
    NewToolbarName,  // the name New... proposes, "%d" its number
    EmptyName,
    TakenName,       // "%s" the name
    NoMoreToolbars,  // "%d" the most there may be
    DeleteQuestion,  // "%s" the toolbar's name
    Count
};
// The text (Windows-1252).
const char* CustomizeString(CustomizeText which);
// The text with its "%s" or "%d" replaced by argument.
std::string FormatCustomizeString(CustomizeText which, const std::string& argument);

// Object names of the customising dialog and its parts.
namespace customize_parts {
constexpr const char* Dialog = "ToolbarCustomizeDialog";
constexpr const char* Tabs = "tabs";
constexpr const char* Categories = "categories";
constexpr const char* Commands = "commands";
constexpr const char* ToolbarChoice = "toolbarChoice";
constexpr const char* Buttons = "buttons";
constexpr const char* Add = "add";
constexpr const char* Remove = "remove";
constexpr const char* Toolbars = "toolbars";
constexpr const char* New = "new";
constexpr const char* Rename = "rename";
constexpr const char* Delete = "delete";
constexpr const char* ResetAll = "resetAll";
constexpr const char* Close = "close";
// The quick customise button at the end of a toolbar.
constexpr const char* CustomizeButton = "customizeButton";
}  // namespace customize_parts

// The toolbar-name dialog (New... and Rename...): one edit for the name, OK and Cancel.
constexpr UINT IDD_TOOLBAR_NAME = 30730;
constexpr int IDC_TOOLBAR_NAME = 1001;
// Registers its template; later calls do nothing.
void RegisterToolbarNameDialog();

// What a dragged toolbar command carries: the command, and for a button dragged from a
// toolbar that bar's id and the button's index on it (0 and -1 for a command of the dialog's
// list). The caller owns the data.
constexpr const char* ToolbarButtonMimeType = "application/x-toolbar-button";
QMimeData* MakeToolbarButtonData(UINT command, UINT fromBar = 0, int fromIndex = -1);
// False when data carries no command.
bool ReadToolbarButtonData(const QMimeData* data, UINT* command, UINT* fromBar, int* fromIndex);

// A toolbar's buttons and separators in order (the actions of CToolBar's indexes); the quick
// customise button is none of them.
QList<QAction*> ToolbarEntries(const QToolBar* bar);

// The picture of command id from the first of the frame's toolbar templates that has a
// button of it; a null icon without one.
QIcon ToolbarCommandImage(const CFrameWnd& frame, UINT id);

// While it lives, the frame's toolbars are being customised: a command dropped on a bar goes
// where it was dropped, a button pressed runs no command, and one dragged from its bar moves
// to the bar it is dropped on, or goes when dropped elsewhere.
class ToolbarCustomizeMode : public QObject
{
public:
    ToolbarCustomizeMode(CFrameWnd* frame, QObject* parent);
    ~ToolbarCustomizeMode() override;
    // Takes in the frame's bars and buttons as they are now (after a change).
    void Arm();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool Drop(QToolBar* bar, QEvent* event);
    void DragButton(QToolBar* bar, QAction* button);

    HWND frame_ = nullptr;
    QPoint pressedAt_;
    QPointer<QAction> pressed_;
};
