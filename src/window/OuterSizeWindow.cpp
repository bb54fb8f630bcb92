#include "OuterSizeWindow.h"

#include <QEvent>

namespace gapeaks {

OuterSizeWindow::OuterSizeWindow(const QSize& outerSize, QWidget* parent)
    : QWidget(parent), outerSize_(outerSize)
{
    resize(outerSize_);
}

bool OuterSizeWindow::event(QEvent* event)
{
    const bool handled = QWidget::event(event);
    switch (event->type()) {
    case QEvent::Show:
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::WindowActivate:
        // The window manager reports the frame some time after the window is
        // mapped, with a move or resize, or never when there is none.
        FitOuterSize();
        break;
    default:
        break;
    }
    return handled;
}

void OuterSizeWindow::FitOuterSize()
{
    // A maximised, minimised or full-screen window has the desktop's size, not
    // ours; the fit waits for a normal state.
    if (outerSizeFitted_ || !isWindow() || !isVisible() ||
        (windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen))) {
        return;
    }
    const QSize frame = frameGeometry().size() - size();
    if (frame.isNull()) {
        return;
    }
    outerSizeFitted_ = true;
    resize(outerSize_ - frame);
}

} // namespace gapeaks
