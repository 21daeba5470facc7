#pragma once

#include <string>

namespace ui {

// The modal message dialog (VCL's MessageDlg and Application.MessageBox): a
// caption, an icon, a text and one OK button that is both the default button
// (Enter) and the cancel button (Esc, or closing it). It is owned by the
// application, modal over all of its windows and centred on the screen. Texts are
// bytes of the system's character set.
class MessageDialog {
public:
    enum class Kind { Information, Error };

    // Shows the dialog and returns when it has been dismissed, however that was.
    static void showModal(Kind kind, const std::string& caption, const std::string& text);
};

} // namespace ui
