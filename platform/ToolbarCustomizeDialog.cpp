// The frame's toolbar customising dialog. Its Commands page lists the commands of the menus by
// menu, to drag onto a toolbar or add to the toolbar chosen, and that toolbar's buttons, to
// remove; its Toolbars page ticks the toolbars on and off, makes, renames and deletes the
// user's own, and puts the frame's bars back as the frame made them (Reset All).
#include "platform/Application.h"
#include "platform/DataExchange.h"
#include "platform/Dialog.h"
#include "platform/Frame.h"
#include "platform/Text.h"
#include "platform/ToolbarCustomize.h"
#include "platform/UiThread.h"

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QIcon>
#include <QLabel>
#include <QListWidget>
#include <QMainWindow>
#include <QMimeData>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>
#include <string>

namespace {

using namespace customize_parts;

// Sizes of the lists, in pixels: wide enough for the longest command ("Edit User Defined
// Bridging Events...") at the dialog's font.
constexpr int CategoryListWidth = 140;
constexpr int CommandListWidth = 260;
constexpr int ListHeight = 260;

// Turns a customising text, held in Windows-1252, into the Qt string the widgets show.
QString Text(CustomizeText which)
{
    return Cp1252ToQString(CustomizeString(which));
}

// Gives widget the object name from customize_parts and hands it back, so that a part can be made,
// named and stored in one expression; these are the names the header shares with the tests.
template <class T> T* Named(T* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// A row's icon: the command's picture, else a blank one so that the texts line up.
QIcon RowIcon(const CFrameWnd& frame, UINT id)
{
    // Rows of commands with no toolbar picture get a transparent pixmap instead of no icon, so
    // their texts start at the same place as those with one.
    QIcon icon = ToolbarCommandImage(frame, id);
    if (!icon.isNull()) return icon;
    QPixmap blank(16, 15);
    blank.fill(Qt::transparent);
    return QIcon(blank);
}

// The list of commands; a row dragged carries its command as a toolbar button.
class CommandList : public QListWidget
{
public:
    using QListWidget::QListWidget;

protected:
    // The only type a dragged row offers is the toolbar button type, the one the bars read while
    // customising.
    QStringList mimeTypes() const override { return {QString::fromLatin1(ToolbarButtonMimeType)}; }
    QMimeData* mimeData(const QList<QListWidgetItem*>& items) const override
    {
        // Only the first selected row is carried, as a command of the list (no bar, index -1); its
        // command is the id FillCommands stored under Qt::UserRole.
        return items.isEmpty() ? nullptr : MakeToolbarButtonData(items.first()->data(Qt::UserRole).toUInt());
    }
    // Copy only: a command dragged out stays in the list.
    Qt::DropActions supportedDropActions() const override { return Qt::CopyAction; }
};

// The name of a new or renamed toolbar; OK refuses, with a message, a name that is empty or
// another toolbar's, and the dialog stays open.
class CToolbarNameDlg : public CDialog
{
public:
    // The frame and the renamed bar are kept as handles, and OnOK looks them up again; renamed is
    // null for New..., and that choice also picks the caption.
    CToolbarNameDlg(CFrameWnd* frame, const CToolBar* renamed, std::string name)
        : CDialog(IDD_TOOLBAR_NAME),
          Name(std::move(name)),
          frame_(frame->GetSafeHwnd()),
          renamed_(renamed ? renamed->GetSafeHwnd() : nullptr)
    {
        // Called for every name dialog; the header has only the first call register the template.
        RegisterToolbarNameDialog();
    }

    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        SetWindowText(
            CustomizeString(renamed_ ? CustomizeText::RenameToolbarCaption : CustomizeText::NewToolbarCaption));
        // The edit is checked to be a CEdit before the cast; selecting all of its text lets typing
        // replace the proposed name at once.
        if (CWnd* edit = GetDlgItem(IDC_TOOLBAR_NAME); edit && edit->IsKindOf(&CEdit::Runtime)) {
            edit->SetFocus();
            static_cast<CEdit*>(edit)->SetSel(0, -1);
        }
        return TRUE;
    }

    void DoDataExchange(CDataExchange* pDX) override
    {
        CDialog::DoDataExchange(pDX);
        DDX_Text(pDX, IDC_TOOLBAR_NAME, Name);
    }

    void OnOK() override
    {
        // UpdateData(TRUE) copies the edit into Name through DoDataExchange; on failure the dialog
        // stays open.
        if (!UpdateData(TRUE)) return;
        auto* frame = static_cast<CFrameWnd*>(FromHandle(frame_));
        const auto* renamed = static_cast<const CToolBar*>(FromHandle(renamed_));
        // An empty string from CheckToolbarName accepts the name; with renamed passed to it.
        // Without a frame nothing is refused and the dialog closes with IDOK.
        const std::string refusal = frame ? frame->CheckToolbarName(Name, renamed) : std::string();
        if (!refusal.empty()) {
            AfxMessageBox(refusal, MB_OK | MB_ICONEXCLAMATION);
            if (CWnd* edit = GetDlgItem(IDC_TOOLBAR_NAME)) edit->SetFocus();
            return;
        }
        EndDialog(IDOK);
    }

    // In, the name the edit starts with; out, after IDOK, the name typed.
    std::string Name;  // Windows-1252

private:
    HWND frame_;
    HWND renamed_;
};

class CustomizeDialog : public QDialog
{
public:
    CustomizeDialog(CFrameWnd* frame, QWidget* parent);
    // Shows the toolbars and their buttons as they are now.
    void Refresh();

protected:
    // Closed (not hidden with the frame): the toolbars are customised no more, at once.
    void hideEvent(QHideEvent* event) override
    {
        // A spontaneous hide comes from the window system, as when the frame is minimised, and
        // keeps the mode; close() hides without it. Deleting mode_ here ends the mode at once,
        // before WA_DeleteOnClose's deferred delete of the dialog.
        if (!event->spontaneous()) {
            delete mode_;
            mode_ = nullptr;
        }
        QDialog::hideEvent(event);
    }

private:
    // The frame is looked up again from its handle at each use; every caller checks the result for
    // null.
    CFrameWnd* Frame() const { return static_cast<CFrameWnd*>(CWnd::FromHandle(frame_)); }
    // Rows of the toolbar box and list hold a bar's dialog control id, not a pointer; an invalid
    // variant, as from a box with no current item, gives null.
    CToolBar* BarOfRow(const QVariant& id) const;
    CToolBar* ChosenBar() const { return BarOfRow(toolbarChoice_->currentData()); }
    CToolBar* SelectedBar() const
    {
        return toolbars_->currentItem() ? BarOfRow(toolbars_->currentItem()->data(Qt::UserRole)) : nullptr;
    }
    QWidget* MakeCommandsPage();
    QWidget* MakeToolbarsPage();
    void FillCommands();
    void FillButtons();
    void TickShownBars();
    void EnableButtons();
    void AddCommand();
    void RemoveButton();
    void MakeToolbar();
    void RenameToolbar();
    void DeleteToolbar();
    // Chooses bar in the toolbar box and the toolbars list.
    void Choose(UINT bar);

    HWND frame_;
    // A copy of the frame's command table taken once, at construction; categories and commands are
    // filled from it and not refreshed.
    std::vector<CFrameWnd::ToolbarCommand> table_;
    // Child of the dialog, made after the pages; hideEvent deletes it and nulls it, and Refresh
    // arms it only while it is there.
    ToolbarCustomizeMode* mode_ = nullptr;
    QListWidget* categories_ = nullptr;
    CommandList* commands_ = nullptr;
    QComboBox* toolbarChoice_ = nullptr;
    QListWidget* buttons_ = nullptr;
    QPushButton* add_ = nullptr;
    QPushButton* remove_ = nullptr;
    QListWidget* toolbars_ = nullptr;
    QPushButton* rename_ = nullptr;
    QPushButton* delete_ = nullptr;
};

// Order matters: the pages make and connect every list before setCurrentRow(0) fires
// currentRowChanged into FillCommands, and Refresh then fills the toolbars, their buttons and the
// mode.
CustomizeDialog::CustomizeDialog(CFrameWnd* frame, QWidget* parent)
    : QDialog(parent), frame_(frame->GetSafeHwnd()), table_(frame->GetToolbarCommands())
{
    setObjectName(QString::fromLatin1(Dialog));
    setWindowTitle(Text(CustomizeText::DialogTitle));
    // Closing deletes the dialog; this is why OpenDialog skips hidden ones and the modal steps
    // below watch a QPointer to it.
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    auto* tabs = Named(new QTabWidget(this), Tabs);
    tabs->addTab(MakeCommandsPage(), Text(CustomizeText::CommandsTab));
    tabs->addTab(MakeToolbarsPage(), Text(CustomizeText::ToolbarsTab));
    layout->addWidget(tabs);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* close =
        Named(buttons->addButton(Text(CustomizeText::CloseButton), QDialogButtonBox::RejectRole), Close);
    close->setDefault(true);
    // Close hides the dialog without spontaneity, so hideEvent ends customising.
    connect(close, &QPushButton::clicked, this, &QDialog::close);
    layout->addWidget(buttons);

    mode_ = new ToolbarCustomizeMode(frame, this);
    if (categories_->count() > 0) categories_->setCurrentRow(0);
    Refresh();
}

QWidget* CustomizeDialog::MakeCommandsPage()
{
    auto* page = new QWidget(this);
    auto* grid = new QGridLayout(page);
    categories_ = Named(new QListWidget(page), Categories);
    categories_->setMinimumSize(CategoryListWidth, ListHeight);
    for (const CFrameWnd::ToolbarCommand& command : table_) {
        const QString category = Cp1252ToQString(command.category);
        // Each category appears once, in the order of its first command in the table.
        if (categories_->findItems(category, Qt::MatchExactly).isEmpty()) categories_->addItem(category);
    }
    commands_ = Named(new CommandList(page), Commands);
    commands_->setMinimumSize(CommandListWidth, ListHeight);
    commands_->setDragEnabled(true);
    // The commands list only gives drags; drops land on the toolbars, which the mode handles.
    commands_->setDragDropMode(QAbstractItemView::DragOnly);
    commands_->setDefaultDropAction(Qt::CopyAction);
    toolbarChoice_ = Named(new QComboBox(page), ToolbarChoice);
    buttons_ = Named(new QListWidget(page), Buttons);
    buttons_->setMinimumSize(CommandListWidth, ListHeight);
    add_ = Named(new QPushButton(Text(CustomizeText::AddButton), page), Add);
    remove_ = Named(new QPushButton(Text(CustomizeText::RemoveButton), page), Remove);
    auto* moves = new QVBoxLayout;
    moves->addStretch();
    moves->addWidget(add_);
    moves->addWidget(remove_);
    moves->addStretch();
    auto* chosen = new QVBoxLayout;
    chosen->addWidget(toolbarChoice_);
    chosen->addWidget(buttons_, 1);
    auto* hint = new QLabel(Text(CustomizeText::CommandsHint), page);
    hint->setWordWrap(true);

    // The chosen toolbar's box heads its list of buttons, level with the other two lists.
    grid->addWidget(new QLabel(Text(CustomizeText::CategoriesLabel), page), 0, 0);
    grid->addWidget(new QLabel(Text(CustomizeText::CommandsLabel), page), 0, 1);
    grid->addWidget(new QLabel(Text(CustomizeText::ToolbarLabel), page), 0, 3);
    grid->addWidget(categories_, 1, 0);
    grid->addWidget(commands_, 1, 1);
    // Column 2 holds Add and Remove, centred between stretches, between the commands and the
    // chosen toolbar's buttons.
    grid->addLayout(moves, 1, 2);
    grid->addLayout(chosen, 1, 3);
    grid->addWidget(hint, 2, 0, 1, 4);
    grid->setRowStretch(1, 1);

    connect(categories_, &QListWidget::currentRowChanged, this, [this] { FillCommands(); });
    connect(commands_, &QListWidget::currentRowChanged, this, [this] { EnableButtons(); });
    connect(toolbarChoice_, &QComboBox::currentIndexChanged, this, [this] { FillButtons(); });
    connect(buttons_, &QListWidget::currentRowChanged, this, [this] { EnableButtons(); });
    connect(add_, &QPushButton::clicked, this, [this] { AddCommand(); });
    connect(remove_, &QPushButton::clicked, this, [this] { RemoveButton(); });
    // A double-click does what Add does.
    connect(commands_, &QListWidget::itemDoubleClicked, this, [this] { AddCommand(); });
    return page;
}

QWidget* CustomizeDialog::MakeToolbarsPage()
{
    auto* page = new QWidget(this);
    auto* row = new QHBoxLayout(page);
    auto* left = new QVBoxLayout;
    left->addWidget(new QLabel(Text(CustomizeText::ToolbarsLabel), page));
    toolbars_ = Named(new QListWidget(page), Toolbars);
    left->addWidget(toolbars_, 1);
    row->addLayout(left, 1);
    auto* right = new QVBoxLayout;
    auto* make = Named(new QPushButton(Text(CustomizeText::NewButton), page), New);
    rename_ = Named(new QPushButton(Text(CustomizeText::RenameButton), page), Rename);
    delete_ = Named(new QPushButton(Text(CustomizeText::DeleteButton), page), Delete);
    auto* reset = Named(new QPushButton(Text(CustomizeText::ResetAllButton), page), ResetAll);
    // A gap a label high, so that the buttons start level with the list under its label.
    right->addSpacing(QLabel().sizeHint().height());
    for (QPushButton* button : {make, rename_, delete_, reset}) right->addWidget(button);
    right->addStretch();
    row->addLayout(right);

    // A tick shows or hides its bar; the bar shown or hidden elsewhere ticks its row (TickShownBars).
    connect(toolbars_, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        // Refresh and TickShownBars set ticks with the list's signals blocked, so only the user's
        // tick gets here and shows or hides the bar.
        if (CToolBar* bar = BarOfRow(item->data(Qt::UserRole)))
            bar->ShowWindow(item->checkState() == Qt::Checked ? SW_SHOW : SW_HIDE);
    });
    connect(toolbars_, &QListWidget::currentRowChanged, this, [this] { EnableButtons(); });
    connect(make, &QPushButton::clicked, this, [this] { MakeToolbar(); });
    connect(rename_, &QPushButton::clicked, this, [this] { RenameToolbar(); });
    connect(delete_, &QPushButton::clicked, this, [this] { DeleteToolbar(); });
    connect(reset, &QPushButton::clicked, this, [this] {
        if (CFrameWnd* frame = Frame()) frame->ResetToolbarLayout();
    });
    return page;
}

CToolBar* CustomizeDialog::BarOfRow(const QVariant& id) const
{
    CFrameWnd* frame = Frame();
    // Null without a frame, for an invalid id, or whatever GetToolBar gives for an id it lacks.
    return frame && id.isValid() ? frame->GetToolBar(id.toUInt()) : nullptr;
}

void CustomizeDialog::Refresh()
{
    CFrameWnd* frame = Frame();
    if (!frame) return;
    // The choice and the selection are remembered by bar id, so they survive the rebuild when
    // their bar still exists; otherwise the first entry is taken.
    const QVariant chosen = toolbarChoice_->currentData();
    const QVariant selected = toolbars_->currentItem() ? toolbars_->currentItem()->data(Qt::UserRole) : QVariant();
    {
        // While these blockers live, clearing and refilling fire neither currentIndexChanged
        // (FillButtons) nor itemChanged (ShowWindow); TickShownBars and FillButtons then run once,
        // after the scope.
        const QSignalBlocker quietChoice(toolbarChoice_);
        const QSignalBlocker quietList(toolbars_);
        toolbarChoice_->clear();
        toolbars_->clear();
        for (CToolBar* bar : frame->GetToolBars()) {
            const QString title = Cp1252ToQString(bar->GetWindowText());
            toolbarChoice_->addItem(title, bar->GetDlgCtrlID());
            auto* row = new QListWidgetItem(title, toolbars_);
            row->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
            row->setData(Qt::UserRole, bar->GetDlgCtrlID());
            auto* widget = qobject_cast<QToolBar*>(bar->GetWidget());
            if (!widget) continue;
            // Dropping this dialog's earlier connections to the bar first keeps each Refresh from
            // adding one more TickShownBars call per visibility change.
            disconnect(widget, &QToolBar::visibilityChanged, this, nullptr);
            connect(widget, &QToolBar::visibilityChanged, this, [this] { TickShownBars(); });
        }
        const int choice = toolbarChoice_->findData(chosen);
        toolbarChoice_->setCurrentIndex(choice >= 0 ? choice : 0);
        for (int i = 0; i < toolbars_->count(); ++i) {
            // No break: the last row with the id wins.
            if (toolbars_->item(i)->data(Qt::UserRole) == selected) toolbars_->setCurrentRow(i);
        }
        if (!toolbars_->currentItem() && toolbars_->count() > 0) toolbars_->setCurrentRow(0);
    }
    TickShownBars();
    FillButtons();
    // The mode takes in the bars and buttons just listed.
    if (mode_) mode_->Arm();
}

void CustomizeDialog::FillCommands()
{
    CFrameWnd* frame = Frame();
    commands_->clear();
    const QListWidgetItem* category = categories_->currentItem();
    if (!frame || !category) return;
    for (const CFrameWnd::ToolbarCommand& command : table_) {
        // Categories match by their converted text, the same text FillCommands reads from the
        // category row.
        if (Cp1252ToQString(command.category) != category->text()) continue;
        auto* row = new QListWidgetItem(RowIcon(*frame, command.id), Cp1252ToQString(command.text), commands_);
        row->setData(Qt::UserRole, command.id);
    }
    // The first command is selected, so Add has something to add.
    if (commands_->count() > 0) commands_->setCurrentRow(0);
    EnableButtons();
}

void CustomizeDialog::FillButtons()
{
    CFrameWnd* frame = Frame();
    // The selected button is remembered by command id and chosen again if still on the bar;
    // signals are blocked so EnableButtons runs once, at the end, not for each row.
    const QVariant selected = buttons_->currentItem() ? buttons_->currentItem()->data(Qt::UserRole) : QVariant();
    const QSignalBlocker quiet(buttons_);
    buttons_->clear();
    if (CToolBar* bar = ChosenBar(); bar && frame) {
        for (UINT id : bar->GetButtons()) {
            // Separators get no row, so a row's index is not the bar's index; RemoveButton maps
            // back by command through CommandToIndex.
            if (id == ID_SEPARATOR) continue;
            auto* row = new QListWidgetItem(RowIcon(*frame, id), Cp1252ToQString(frame->GetCommandText(id)), buttons_);
            row->setData(Qt::UserRole, id);
            if (row->data(Qt::UserRole) == selected) buttons_->setCurrentItem(row);
        }
    }
    EnableButtons();
}

void CustomizeDialog::TickShownBars()
{
    const QSignalBlocker quiet(toolbars_);
    for (int i = 0; i < toolbars_->count(); ++i) {
        QListWidgetItem* row = toolbars_->item(i);
        const CToolBar* bar = BarOfRow(row->data(Qt::UserRole));
        // Shown or hidden by itself, not by the frame's minimising.
        row->setCheckState(bar && !bar->GetWidget()->isHidden() ? Qt::Checked : Qt::Unchecked);
    }
}

void CustomizeDialog::EnableButtons()
{
    // Add stays enabled for a command already on the chosen bar; AddCommand then only selects its
    // row.
    add_->setEnabled(commands_->currentItem() && ChosenBar());
    remove_->setEnabled(buttons_->currentItem() && ChosenBar());
    const CToolBar* bar = SelectedBar();
    // Only the user's own toolbars may be renamed or deleted.
    rename_->setEnabled(bar && bar->IsUserToolBar());
    delete_->setEnabled(bar && bar->IsUserToolBar());
}

void CustomizeDialog::AddCommand()
{
    CToolBar* bar = ChosenBar();
    const QListWidgetItem* command = commands_->currentItem();
    if (!bar || !command) return;
    const UINT id = command->data(Qt::UserRole).toUInt();
    // Index -1 puts the button at the end of the bar, before its customise button; a command
    // already there is not moved.
    if (bar->CommandToIndex(id) < 0) bar->InsertButton(-1, id);
    // Selects the command's row if the buttons list has one by now.
    for (int i = 0; i < buttons_->count(); ++i) {
        if (buttons_->item(i)->data(Qt::UserRole).toUInt() == id) buttons_->setCurrentRow(i);
    }
}

void CustomizeDialog::RemoveButton()
{
    CToolBar* bar = ChosenBar();
    const QListWidgetItem* button = buttons_->currentItem();
    if (!bar || !button) return;
    // The row is remembered so that, once the button has gone, the same position, or the last row
    // when the list is shorter, is selected.
    const int row = buttons_->currentRow();
    // CommandToIndex counts separators, as the bar's indexes do; a command not on the bar gives
    // -1, and RemoveButton refuses it.
    bar->RemoveButton(bar->CommandToIndex(button->data(Qt::UserRole).toUInt()));
    if (buttons_->count() > 0) buttons_->setCurrentRow(std::min(row, buttons_->count() - 1));
}

void CustomizeDialog::MakeToolbar()
{
    CFrameWnd* frame = Frame();
    if (!frame) return;
    const std::vector<CToolBar*> bars = frame->GetToolBars();
    // Refused once the frame has MaxUserToolBars user toolbars or more.
    if (std::count_if(bars.begin(), bars.end(), [](const CToolBar* b) { return b->IsUserToolBar(); }) >=
        MaxUserToolBars) {
        AfxMessageBox(FormatCustomizeString(CustomizeText::NoMoreToolbars, std::to_string(MaxUserToolBars)),
                      MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    // The name proposed: "Custom n" with the first number no toolbar has.
    std::string proposal;
    // Tries n = 1, 2, …; a name CheckToolbarName refuses is cleared and the loop goes on, so with
    // the names for 1 and 2 taken the proposal is the one for 3.
    for (int n = 1; proposal.empty(); ++n) {
        proposal = FormatCustomizeString(CustomizeText::NewToolbarName, std::to_string(n));
        if (!frame->CheckToolbarName(proposal).empty()) proposal.clear();
    }
    // DoModal runs its own event loop, in which this dialog can be closed and deleted, or the
    // frame go; self and Frame() are checked again before any further use.
    const QPointer<CustomizeDialog> self(this);
    CToolbarNameDlg ask(frame, nullptr, proposal);
    if (ask.DoModal() != IDOK || !self || !(frame = Frame())) return;
    // The name travels as a pointer to ask.Name, which lives on this stack while SendMessage
    // waits; a nonzero result is taken as the new CToolBar.
    const LRESULT made = frame->SendMessage(ToolbarCreateMessage(), 0, reinterpret_cast<LPARAM>(&ask.Name));
    // The new bar is chosen in both the box and the list.
    if (made && self) Choose(UINT(reinterpret_cast<CToolBar*>(made)->GetDlgCtrlID()));
}

void CustomizeDialog::RenameToolbar()
{
    CFrameWnd* frame = Frame();
    CToolBar* bar = SelectedBar();
    if (!frame || !bar || !bar->IsUserToolBar()) return;
    // The bar is found again by its handle after the dialog, so a bar gone in the meantime is not
    // renamed.
    const HWND handle = bar->GetSafeHwnd();
    const QPointer<CustomizeDialog> self(this);
    CToolbarNameDlg ask(frame, bar, bar->GetWindowText());
    if (ask.DoModal() != IDOK || !self || !(frame = Frame())) return;
    if (CWnd* still = CWnd::FromHandle(handle)) frame->RenameToolBar(static_cast<CToolBar*>(still), ask.Name);
}

void CustomizeDialog::DeleteToolbar()
{
    CToolBar* bar = SelectedBar();
    if (!bar || !bar->IsUserToolBar()) return;
    const HWND handle = bar->GetSafeHwnd();
    const QPointer<CustomizeDialog> self(this);
    // The message box is modal too: the dialog and the bar are looked up again after it.
    if (AfxMessageBox(FormatCustomizeString(CustomizeText::DeleteQuestion, bar->GetWindowText()),
                      MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    CFrameWnd* frame = self ? Frame() : nullptr;
    CWnd* still = CWnd::FromHandle(handle);
    if (frame && still) frame->DeleteToolBar(static_cast<CToolBar*>(still));
}

void CustomizeDialog::Choose(UINT bar)
{
    // Nothing changes in the box when no entry has the id.
    const int choice = toolbarChoice_->findData(bar);
    if (choice >= 0) toolbarChoice_->setCurrentIndex(choice);
    for (int i = 0; i < toolbars_->count(); ++i) {
        if (toolbars_->item(i)->data(Qt::UserRole).toUInt() == bar) toolbars_->setCurrentRow(i);
    }
}

}  // namespace

namespace {

// The frame's open customising dialog (one closed a moment ago may not be gone yet); null
// without one.
CustomizeDialog* OpenDialog(const QMainWindow* window)
{
    if (!window) return nullptr;
    // Only direct children of the window named as the dialog, and only a visible one, count.
    for (QDialog* dialog : window->findChildren<QDialog*>(QString::fromLatin1(Dialog), Qt::FindDirectChildrenOnly)) {
        if (dialog->isVisible()) return dynamic_cast<CustomizeDialog*>(dialog);
    }
    return nullptr;
}

}  // namespace

void CFrameWnd::ShowToolbarCustomizeDialog()
{
    AssertUiThread();
    QMainWindow* window = GetMainWindow();
    if (!window) return;
    // At most one dialog per frame: an open one is raised and activated instead of making another.
    if (CustomizeDialog* open = OpenDialog(window)) {
        open->raise();
        open->activateWindow();
        return;
    }
    // Parented to the main window, where OpenDialog looks; it deletes itself when closed.
    auto* dialog = new CustomizeDialog(this, window);
    dialog->show();
}

void CFrameWnd::RefreshToolbarCustomizeDialog()
{
    // Does nothing while no customising dialog is open.
    if (CustomizeDialog* dialog = OpenDialog(GetMainWindow())) dialog->Refresh();
}
