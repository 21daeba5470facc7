#pragma once

#include "ui/qt/QtElementDriver.h"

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

class QtLabelDriver : public QtElementDriver<LabelDriver, LabelWidget> {
public:
    QtLabelDriver(Label& label, FormDriver& form);

    void setFont(const Font& font) override;
    Size textExtent(std::string_view text) const override;
};

} // namespace ui::qt
