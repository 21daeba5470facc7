#pragma once

#include "ui/qt/QtElementDriver.h"

#include <QWidget>

class QPainter;
class QScrollBar;

namespace ui {
class StringGrid;
}

namespace ui::qt {

// A string grid's widget: translates Qt's input into the grid's and paints the
// rows the grid names for the area to paint, with a flat Windows-look scroll bar.
class StringGridWidget : public QWidget {
    Q_OBJECT

public:
    StringGridWidget(StringGrid& grid, QWidget* parent);

    QScrollBar* verticalScrollBar() const { return m_scrollBar; }
    void updateScrollBar();

signals:
    // Emitted after the handler ran. Slots must not throw.
    void doubleClicked();
    void currentRowChanged(int row);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void paintBorder(QPainter& painter) const;
    void paintRow(QPainter& painter, int row) const;

    StringGrid& m_grid;
    QScrollBar* m_scrollBar = nullptr;
    bool m_updatingScrollBar = false;
};

class QtStringGridDriver : public QtElementDriver<StringGridDriver, StringGridWidget> {
public:
    QtStringGridDriver(StringGrid& grid, FormDriver& form);

    void setFont(const Font& font) override;
    void setFocus() override;
    void scrollChanged() override;
    void currentRowChanged(int row) override;
    void doubleClicked() override;
};

} // namespace ui::qt
