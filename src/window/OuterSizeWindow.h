#pragma once

#include <QWidget>

namespace gapeaks {

// A top-level window whose size is given from the outside, frame included,
// as a window is laid out on the desktop. Qt's resize() sets the client area
// only, and the frame's size is known only once the window manager has drawn
// it, some time after the window is mapped, or never when there is none. So
// the window first takes the whole outer size as its client area and takes
// the frame off once, when the frame shows up.
class OuterSizeWindow : public QWidget
{
    Q_OBJECT

public:
    explicit OuterSizeWindow(const QSize& outerSize, QWidget* parent = nullptr);

protected:
    bool event(QEvent* event) override;

private:
    void FitOuterSize();

    QSize outerSize_;
    bool outerSizeFitted_ = false;
};

} // namespace gapeaks
