/*
 * Counts the event deliveries nested on the user-interface thread, so that DisposeWidget can put
 * off deleting a widget that may be the receiver. It also lets other threads run code on that
 * thread, either waiting for it or queued behind what is already posted.
 */
#include "platform/UiThread.h"

#include <QCoreApplication>
#include <QThread>
#include <QWidget>

#include <cassert>

namespace {
int g_deliveryDepth = 0;  // user-interface thread only
}

PlatformApplication::PlatformApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool PlatformApplication::notify(QObject* receiver, QEvent* event)
{
    // Deliveries on other threads pass straight through and are not counted.
    if (QThread::currentThread() != thread()) return QApplication::notify(receiver, event);
    ++g_deliveryDepth;
    struct Leave
    {
        ~Leave() { --g_deliveryDepth; }
    } leave;
    return QApplication::notify(receiver, event);
}

bool InsideEventDelivery()
{
    return g_deliveryDepth > 0;
}

void DisposeWidget(QWidget* widget)
{
    // Hidden now so that it vanishes at once; deleteLater deletes it once control is back in the
    // event loop.
    if (InsideEventDelivery()) {
        widget->hide();
        widget->deleteLater();
    } else {
        delete widget;
    }
}

bool IsUiThread()
{
    const QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

void AssertUiThread()
{
    assert(IsUiThread() && "a window was touched off the user-interface thread");
}

bool CallOnUiThread(const std::function<void()>& fn)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) return false;
    if (QThread::currentThread() == app->thread()) {
        fn();
        return true;
    }
    // fn is captured by reference; that holds because this thread blocks until it has run.
    return QMetaObject::invokeMethod(app, [&fn] { fn(); }, Qt::BlockingQueuedConnection);
}

bool QueueOnUiThread(std::function<void()> fn)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) return false;
    return QMetaObject::invokeMethod(app, std::move(fn), Qt::QueuedConnection);
}
