#include "ui/MessageDialog.h"

#include "ui/Drivers.h"

namespace ui {

void MessageDialog::showModal(Kind kind, const std::string& caption, const std::string& text)
{
    platform::showMessageDialog(kind, caption, text);
}

} // namespace ui
