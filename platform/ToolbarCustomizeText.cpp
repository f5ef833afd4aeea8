// The texts of the toolbar customising dialogs, and the toolbar-name dialog's template.
#include "platform/Resources.h"
#include "platform/ToolbarCustomize.h"

#include <iterator>

namespace {

// One row per text: the code it answers to and the fixed text shown for it.
struct TextRow {
    CustomizeText which;
    const char* text;
};

// Each row sits at the index of its code, so CustomizeString reaches a text by indexing, not by
// searching. Some texts hold a %s or %d mark that FormatCustomizeString fills in.
constexpr TextRow Texts[] = {
    {CustomizeText::DialogTitle, "Customize"},
    {CustomizeText::CommandsTab, "&Commands"},
    {CustomizeText::ToolbarsTab, "&Toolbars"},
    {CustomizeText::CategoriesLabel, "Categories:"},
    {CustomizeText::CommandsLabel, "Commands:"},
    {CustomizeText::ToolbarLabel, "Toolbar:"},
    {CustomizeText::AddButton, "&Add"},
    {CustomizeText::RemoveButton, "&Remove"},
    {CustomizeText::CommandsHint, "To add a command, drag it onto a toolbar, or choose the toolbar and press Add. "
                                  "To remove a button, drag it off its toolbar, or choose it and press Remove."},
    {CustomizeText::ToolbarsLabel, "Toolbars:"},
    {CustomizeText::NewButton, "&New..."},
    {CustomizeText::RenameButton, "Re&name..."},
    {CustomizeText::DeleteButton, "&Delete"},
    {CustomizeText::ResetAllButton, "&Reset All"},
    {CustomizeText::CloseButton, "Close"},
    {CustomizeText::NewToolbarCaption, "New Toolbar"},
    {CustomizeText::RenameToolbarCaption, "Rename Toolbar"},
    {CustomizeText::NameLabel, "Toolbar &name:"},
    {CustomizeText::NewToolbarName, "Custom %d"},
    {CustomizeText::EmptyName, "Enter a name for the toolbar."},
    {CustomizeText::TakenName, "A toolbar named \"%s\" exists already. Enter another name."},
    {CustomizeText::NoMoreToolbars, "No more toolbars can be made: %d of your own is the most."},
    {CustomizeText::DeleteQuestion, "Delete the toolbar \"%s\"?"},
};

// Every text once, in the order of its code.
constexpr bool InOrder()
{
    // Row i must carry code i. Two rows swapped would fail here at the first of them.
    for (std::size_t i = 0; i < std::size(Texts); ++i) {
        if (Texts[i].which != CustomizeText(i)) return false;
    }
    // The table must also be exactly Count rows long, so every code up to Count has a text.
    return std::size(Texts) == std::size_t(CustomizeText::Count);
}
// A misordered, missing or extra row stops the build instead of showing the wrong text.
static_assert(InOrder());

// Id of the label, a control that is never looked up by id.
constexpr int Static = -1;
// Style shared by the edit and the buttons: shown at once and reached with Tab.
constexpr DWORD Field = WS_VISIBLE | WS_TABSTOP;

// The dialog's caption and label come from the table, so they change with it. OK is the default
// button, so Enter in the edit presses it.
const DialogTemplate Dialogs[] = {
    {.id = IDD_TOOLBAR_NAME,
     .caption = Texts[std::size_t(CustomizeText::NewToolbarCaption)].text,
     .size = {0, 0, 186, 62},
     .controls =
         {
             {.id = Static,
              .kind = ControlKind::Static,
              .text = Texts[std::size_t(CustomizeText::NameLabel)].text,
              .rect = {7, 9, 172, 8}},
             {.id = IDC_TOOLBAR_NAME,
              .kind = ControlKind::Edit,
              .rect = {7, 20, 172, 13},
              .style = Field | ES_AUTOHSCROLL},
             {.id = IDOK,
              .kind = ControlKind::PushButton,
              .text = "OK",
              .rect = {75, 41, 50, 14},
              .style = Field | BS_DEFPUSHBUTTON},
             {.id = IDCANCEL,
              .kind = ControlKind::PushButton,
              .text = "Cancel",
              .rect = {129, 41, 50, 14},
              .style = Field},
         }},
};

}  // namespace

const char* CustomizeString(CustomizeText which)
{
    const auto index = std::size_t(which);
    // A code outside the table, such as Count itself, gives an empty string instead of reading
    // past the end.
    return index < std::size(Texts) ? Texts[index].text : "";
}

std::string FormatCustomizeString(CustomizeText which, const std::string& argument)
{
    std::string text = CustomizeString(which);
    // Only the first %s and the first %d are replaced, both with the same argument. For example,
    // TakenName with "Tools" gives: A toolbar named "Tools" exists already. Enter another name.
    for (const char* mark : {"%s", "%d"}) {
        if (const std::size_t at = text.find(mark); at != std::string::npos) text.replace(at, 2, argument);
    }
    return text;
}

void RegisterToolbarNameDialog()
{
    // The function-local static runs the registration on the first call only; every later call
    // returns at once.
    static const bool registered = [] {
        RegisterResources({.dialogs = Dialogs});
        return true;
    }();
    (void)registered;
}
