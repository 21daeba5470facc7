#include "ui/MessageDialog.h"

#include "ui/Application.h"
#include "ui/Form.h"
#include "ui/Platform.h"

namespace ui {

void MessageDialog::showModal(Kind kind, const std::string& caption, const std::string& text)
{
    // Owned by the layer's active form while it is shown.
    Application* application = Application::instance();
    Form* active = application ? application->activeForm() : nullptr;
    platform::showMessageDialog(kind, caption, text, active && active->isVisible() ? &active->driver() : nullptr);
}

} // namespace ui
