#pragma once

#include <QMessageBox>

namespace ui {

// The modal message dialog: a caption, an icon, a text and one OK button that is
// both the default button (Enter) and the cancel button (Esc, or closing it). It is
// owned by the application, modal over all of its windows and centred on the screen.
//
// Tests find a dialog that is up through QApplication::activeModalWidget(); it is a
// QMessageBox whose objectName() is MessageDialog::ObjectName.
class MessageDialog : public QMessageBox {
    Q_OBJECT

public:
    enum class Kind { Information, Error };
    static constexpr const char* ObjectName = "ui::MessageDialog";

    // Shows the dialog and returns when it has been dismissed, however that was.
    static void showModal(Kind kind, const QString& caption, const QString& text);

protected:
    void showEvent(QShowEvent* event) override;

private:
    MessageDialog(Kind kind, const QString& caption, const QString& text);
};

} // namespace ui
