#pragma once

// The Qt widgets behind the layer's elements, for those that drive the Qt
// backend from outside: its tests and benchmarks. The program never needs them.

#include "ui/Form.h"
#include "ui/Label.h"
#include "ui/Picture.h"
#include "ui/StringGrid.h"
#include "ui/qt/QtForm.h"
#include "ui/qt/QtLabel.h"
#include "ui/qt/QtMessageBox.h"
#include "ui/qt/QtPicture.h"
#include "ui/qt/QtStringGrid.h"

namespace ui::qt {

inline FormWindow& widget(const Form& form)
{
    return static_cast<QtFormDriver&>(form.driver()).window();
}

inline PictureWidget& widget(const Picture& picture)
{
    return static_cast<QtPictureDriver&>(picture.driver()).widget();
}

inline LabelWidget& widget(const Label& label)
{
    return static_cast<QtLabelDriver&>(label.driver()).widget();
}

inline StringGridWidget& widget(const StringGrid& grid)
{
    return static_cast<QtStringGridDriver&>(grid.driver()).widget();
}

} // namespace ui::qt
