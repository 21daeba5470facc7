#include "ui/qt/QtMessageBox.h"

#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>

namespace ui::qt {

MessageBox::MessageBox(MessageDialog::Kind kind, const QString& caption, const QString& text)
    : QMessageBox(kind == MessageDialog::Kind::Error ? QMessageBox::Critical : QMessageBox::Information, caption,
                  text, QMessageBox::NoButton, nullptr)
{
    setObjectName(QString::fromLatin1(ObjectName));
    setWindowModality(Qt::ApplicationModal);
    QPushButton* ok = addButton(QMessageBox::Ok);
    setDefaultButton(ok);
    setEscapeButton(ok);
}

void MessageBox::showEvent(QShowEvent* event)
{
    QMessageBox::showEvent(event);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        const QRect frame = frameGeometry();
        move(area.left() + std::max(0, (area.width() - frame.width()) / 2),
             area.top() + std::max(0, (area.height() - frame.height()) / 2));
    }
}

} // namespace ui::qt
