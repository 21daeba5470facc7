#include "ui/MessageDialog.h"

#include "ui/Application.h"
#include "ui/Platform.h"

namespace ui {

void MessageDialog::showModal(Kind kind, const std::string& caption, const std::string& text)
{
    // Owned by the layer's active form while it is shown.
    Application* application = Application::s_instance;
    platform::showMessageDialog(kind, caption, text, application ? application->activeWindow() : nullptr);
}

} // namespace ui
