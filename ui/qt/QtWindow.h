#pragma once

#include "ui/Platform.h"

#include <QWidget>

class QEventLoop;
class QScrollBar;

namespace ui::qt {

// A form's window on Qt: a borderless top-level widget of fixed size that
// hands everything to its client, normalised, and paints through the layer's
// painter. It has no child widgets but the native scroll bars on it.
class FormWindow : public QWidget {
public:
    FormWindow(WindowClient& client, Size size);

    WindowClient& client() const { return m_client; }

protected:
    // The window made anew tells the window manager again that it stays.
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    // Tab moves nothing: the windows have one element that takes the focus.
    bool focusNextPrevChild(bool) override { return false; }

private:
    // The logical pixel under the pointer: the one painted on the device
    // pixel there (WindowMapping), from the place in the window's scaled
    // pixels that the window system gave.
    Point pointer(const QPointF& position) const;
    Point pointer(const QMouseEvent& event) const;
    Point pointer(const QWheelEvent& event) const;

    WindowClient& m_client;
};

class QtWindowDriver : public WindowDriver {
public:
    QtWindowDriver(WindowClient& client, Size size);
    ~QtWindowDriver() override;

    FormWindow& window() const { return *m_window; }

    void setVisible(bool visible) override;
    void move(Point position) override;
    Size sizeOnScreen() const override;
    Size textExtent(const Font& font, std::string_view text) const override;
    void setTitle(const std::string& title) override;
    void setModal(bool modal) override;
    void runModalLoop() override;
    void exitModalLoop() override;
    void invalidate(const Rect& area) override;
    void setMouseCapture(bool captured) override;
    void setFocus() override;
    std::unique_ptr<ScrollBarDriver> newScrollBar(ScrollBarClient& client) override;
    // In QtAccessible.cpp.
    void accessibleEvent(const AccessibleEvent& event) override;

private:
    std::unique_ptr<FormWindow> m_window;
    QEventLoop* m_modalLoop = nullptr;
};

} // namespace ui::qt
