#pragma once

#include "ui/MessageDialog.h"

#include <QMessageBox>

namespace ui::qt {

// The Qt form of the layer's message dialog and error box.
//
// Tests find a dialog that is up through QApplication::activeModalWidget(); it is a
// QMessageBox whose objectName() is MessageBox::ObjectName.
class MessageBox : public QMessageBox {
    Q_OBJECT

public:
    static constexpr const char* ObjectName = "ui::MessageDialog";

    MessageBox(MessageDialog::Kind kind, const QString& caption, const QString& text);

protected:
    void showEvent(QShowEvent* event) override;
};

} // namespace ui::qt
