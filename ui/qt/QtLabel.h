#pragma once

#include "ui/Drivers.h"

#include <QWidget>

namespace ui {
class Label;
}

namespace ui::qt {

// A label's widget: the text in the label's font and colour, no background.
class LabelWidget : public QWidget {
    Q_OBJECT

public:
    LabelWidget(Label& label, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Label& m_label;
};

class QtLabelDriver : public LabelDriver {
public:
    QtLabelDriver(Label& label, QWidget* parent);

    LabelWidget& widget() const { return *m_widget; }

    void setGeometry(Rect geometry) override;
    void setVisible(bool visible) override;
    void update() override;
    void setFont(const Font& font) override;
    Size textExtent(std::string_view text) const override;

private:
    std::unique_ptr<LabelWidget> m_widget;
};

} // namespace ui::qt
