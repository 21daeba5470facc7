#pragma once

// An element that takes the keyboard focus (Form::setFocus) and records
// every key its form hands it: what a backend made of a native key, seen where the elements see
// it. The grid cannot show that for the keys it leaves alone.

#include "ui/Element.h"
#include "ui/Form.h"
#include "ui/Geometry.h"

#include <vector>

namespace uitest {

class KeyRecorder : public ui::Element {
public:
    struct Press {
        ui::Key key;
        ui::ShiftState shift;
        friend bool operator==(const Press&, const Press&) = default;
    };

    explicit KeyRecorder(ui::Form& form)
        : Element(form)
    {
        setGeometry({0, 0, 10, 10});
    }

    std::vector<Press> presses;

protected:
    void paint(ui::Painter&) const override {}
    bool takesFocus() const override { return true; }
    void keyPress(ui::Key key, ui::ShiftState shift) override { presses.push_back({key, shift}); }
};

} // namespace uitest
