#pragma once

#include "ui/Drivers.h"
#include "ui/win32/Win32Form.h"
#include "ui/win32/Win32Handles.h"

namespace ui {
class Label;
}

namespace ui::win32 {

// A label, painted by its form: its text in its font and colour over whatever
// lies beneath, with no background.
class Win32LabelDriver : public LabelDriver, public GraphicElement {
public:
    Win32LabelDriver(Label& label, FormWindow& form);

    void setGeometry(Rect geometry) override { setPlace(geometry); }
    void setVisible(bool visible) override { setShown(visible); }
    void update() override { repaint(); }
    void setFont(const Font& font) override;
    Size textExtent(std::string_view text) const override;

    void paint(HDC dc) const override;

private:
    Label& m_label;
    FontObject m_font;
};

} // namespace ui::win32
