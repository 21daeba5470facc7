#pragma once

#include "ui/Drivers.h"

#include <QWidget>

class QEventLoop;

namespace ui {
class Form;
}

namespace ui::qt {

// A form's window on Qt: borderless, of fixed size, filled with the button-face
// colour. The window system's close command closes the form.
class FormWindow : public QWidget {
    Q_OBJECT

public:
    explicit FormWindow(Form& form);

    Form& form() const { return m_form; }

signals:
    // Emitted at every activation, after the handler ran. Slots must not throw.
    void activated();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    Form& m_form;
};

class QtFormDriver : public FormDriver {
public:
    explicit QtFormDriver(Form& form);

    FormWindow& window() const { return *m_window; }

    void setVisible(bool visible) override;
    void move(Point position) override;
    Rect screenArea() const override;
    void setCaption(const std::string& caption) override;
    void setModal(bool modal) override;
    void runModalLoop() override;
    void exitModalLoop() override;
    void activated() override;

private:
    std::unique_ptr<FormWindow> m_window;
    QEventLoop* m_modalLoop = nullptr;
};

} // namespace ui::qt
