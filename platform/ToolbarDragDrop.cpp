// Toolbars while they are customised: commands dropped on them, buttons dragged from them.
#include "platform/Frame.h"
#include "platform/TestHooks.h"
#include "platform/ToolbarCustomize.h"

#include <QAction>
#include <QApplication>
#include <QDrag>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <utility>

namespace {

CToolBar* ToolBarOf(QToolBar* bar)
{
    CWnd* wnd = CWnd::FromWidget(bar);
    return wnd && wnd->IsKindOf(&CToolBar::Runtime) ? static_cast<CToolBar*>(wnd) : nullptr;
}

// Where a drop at point (the bar's pixels) puts a button: before the first entry whose middle
// lies beyond the point along the bar, else at the end.
int DropIndex(const QToolBar* bar, QPoint point)
{
    const QList<QAction*> entries = ToolbarEntries(bar);
    const bool across = bar->orientation() == Qt::Horizontal;
    for (int i = 0; i < entries.size(); ++i) {
        const QWidget* widget = bar->widgetForAction(entries[i]);
        if (!widget || widget->isHidden()) continue;
        const QPoint middle = widget->geometry().center();
        if (across ? point.x() < middle.x() : point.y() < middle.y()) return i;
    }
    return int(entries.size());
}

// Notes an Esc pressed while it lives, which gives a drag up. The window system's drag takes
// every key through a filter of its own that it installs once its drag has begun, and the
// newest filter hears an event first: the watch puts itself in front again once the drag's
// event loop runs.
class EscapeWatch : public QObject
{
public:
    EscapeWatch()
    {
        qApp->installEventFilter(this);
        QTimer::singleShot(0, this, [this] { qApp->installEventFilter(this); });
    }
    bool Pressed() const { return pressed_; }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)
            pressed_ = true;
        return false;
    }

private:
    bool pressed_ = false;
};

// Runs drag (as the user moves it, or as a DragDropPlayer plays it); returns the drop's action
// and whether the user gave the drag up with Esc (then Qt::IgnoreAction, as for a drop where
// nothing takes it).
std::pair<Qt::DropAction, bool> RunDrag(QDrag* drag, Qt::DropActions allowed, Qt::DropAction proposed)
{
    const EscapeWatch escape;
    Qt::DropAction action = Qt::IgnoreAction;
    if (DragDropPlayer* player = ActiveDragDropPlayer()) {
        action = player->PlayData(*drag->mimeData(), allowed);
        drag->deleteLater();
    } else {
        action = drag->exec(allowed, proposed);
    }
    return {action, escape.Pressed()};
}

}  // namespace

QMimeData* MakeToolbarButtonData(UINT command, UINT fromBar, int fromIndex)
{
    auto* data = new QMimeData;
    data->setData(QString::fromLatin1(ToolbarButtonMimeType), QByteArray::number(command) + ' ' +
                                                                  QByteArray::number(fromBar) + ' ' +
                                                                  QByteArray::number(fromIndex));
    return data;
}

bool ReadToolbarButtonData(const QMimeData* data, UINT* command, UINT* fromBar, int* fromIndex)
{
    const QString type = QString::fromLatin1(ToolbarButtonMimeType);
    if (!data || !data->hasFormat(type)) return false;
    const QList<QByteArray> parts = data->data(type).split(' ');
    if (parts.size() != 3) return false;
    bool read[3] = {};
    *command = parts[0].toUInt(&read[0]);
    *fromBar = parts[1].toUInt(&read[1]);
    *fromIndex = parts[2].toInt(&read[2]);
    return read[0] && read[1] && read[2] && *command != 0;
}

ToolbarCustomizeMode::ToolbarCustomizeMode(CFrameWnd* frame, QObject* parent)
    : QObject(parent), frame_(frame ? frame->GetSafeHwnd() : nullptr)
{
    Arm();
}

ToolbarCustomizeMode::~ToolbarCustomizeMode()
{
    // The filters go with this object; the bars take drops no more.
    auto* frame = static_cast<CFrameWnd*>(CWnd::FromHandle(frame_));
    if (!frame) return;
    for (CToolBar* bar : frame->GetToolBars()) {
        if (QWidget* widget = bar->GetWidget()) widget->setAcceptDrops(false);
    }
}

void ToolbarCustomizeMode::Arm()
{
    auto* frame = static_cast<CFrameWnd*>(CWnd::FromHandle(frame_));
    if (!frame) return;
    for (CToolBar* bar : frame->GetToolBars()) {
        QWidget* widget = bar->GetWidget();
        if (!widget) continue;
        widget->setAcceptDrops(true);
        widget->installEventFilter(this);  // once, however often armed
        for (QToolButton* button : widget->findChildren<QToolButton*>(Qt::FindDirectChildrenOnly))
            button->installEventFilter(this);
    }
}

bool ToolbarCustomizeMode::eventFilter(QObject* watched, QEvent* event)
{
    if (auto* bar = qobject_cast<QToolBar*>(watched)) {
        switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            auto* drag = static_cast<QDragMoveEvent*>(event);
            UINT command = 0, fromBar = 0;
            int fromIndex = -1;
            if (!ReadToolbarButtonData(drag->mimeData(), &command, &fromBar, &fromIndex)) return false;
            drag->acceptProposedAction();
            return true;
        }
        case QEvent::Drop: return Drop(bar, event);
        default: return false;
        }
    }
    // A button of a bar (not the quick customise button, nor the bar's overflow button).
    auto* button = qobject_cast<QToolButton*>(watched);
    auto* bar = button ? qobject_cast<QToolBar*>(button->parentWidget()) : nullptr;
    QAction* action = button ? button->defaultAction() : nullptr;
    if (!bar || !action || !ToolbarEntries(bar).contains(action)) return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton) return false;
        pressed_ = action;
        pressedAt_ = mouse->position().toPoint();
        return true;
    }
    case QEvent::MouseMove: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (pressed_ != action || !(mouse->buttons() & Qt::LeftButton)) return false;
        if ((mouse->position().toPoint() - pressedAt_).manhattanLength() >= QApplication::startDragDistance())
            DragButton(bar, action);
        return true;
    }
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
        // A click while customising runs no command.
        if (static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton) return false;
        pressed_ = nullptr;
        return true;
    default: return false;
    }
}

bool ToolbarCustomizeMode::Drop(QToolBar* bar, QEvent* event)
{
    auto* drop = static_cast<QDropEvent*>(event);
    UINT command = 0, fromBar = 0;
    int fromIndex = -1;
    auto* frame = static_cast<CFrameWnd*>(CWnd::FromHandle(frame_));
    CToolBar* target = ToolBarOf(bar);
    if (!frame || !target || !ReadToolbarButtonData(drop->mimeData(), &command, &fromBar, &fromIndex)) return false;
    const int index = DropIndex(bar, drop->position().toPoint());
    CToolBar* source = fromBar != 0 ? frame->GetToolBar(fromBar) : nullptr;
    const bool fromSource = source && source->GetItemID(fromIndex) == command;
    if (!target->InsertButton(index, command)) {
        drop->ignore();
        return true;
    }
    // A button dropped on another bar leaves its own; on its own bar it has moved.
    if (fromSource && source != target) source->RemoveButton(source->CommandToIndex(command));
    drop->setDropAction(fromSource ? Qt::MoveAction : Qt::CopyAction);
    drop->accept();
    return true;
}

void ToolbarCustomizeMode::DragButton(QToolBar* bar, QAction* button)
{
    pressed_ = nullptr;
    CToolBar* source = ToolBarOf(bar);
    if (!source) return;
    const UINT command = button->data().toUInt();
    const HWND sourceHandle = source->GetSafeHwnd();
    auto* drag = new QDrag(bar);
    drag->setMimeData(
        MakeToolbarButtonData(command, UINT(source->GetDlgCtrlID()), int(ToolbarEntries(bar).indexOf(button))));
    if (QWidget* widget = bar->widgetForAction(button)) drag->setPixmap(widget->grab());
    // Dropped where nothing takes it (off every bar): the button goes. Given up with Esc, it
    // stays.
    const auto [action, cancelled] = RunDrag(drag, Qt::MoveAction | Qt::CopyAction, Qt::MoveAction);
    if (action != Qt::IgnoreAction || cancelled) return;
    CWnd* still = CWnd::FromHandle(sourceHandle);
    if (!still || !still->IsKindOf(&CToolBar::Runtime)) return;
    auto* from = static_cast<CToolBar*>(still);
    if (const int at = from->CommandToIndex(command); at >= 0) from->RemoveButton(at);
}
