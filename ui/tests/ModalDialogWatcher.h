#pragma once

// Test support shared by the layer's and the program's tests: finds the modal
// message boxes that come up while a test runs (the layer's message dialog and error
// box), records what they showed and dismisses them.

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>
#include <vector>

namespace uitest {

struct SeenDialog {
    QString objectName;
    QString caption;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    int buttonCount = 0;
    bool okIsDefault = false;
    bool okIsEscape = false;
    QRect frame;
};

// While it lives, every modal QMessageBox that becomes the active modal widget is
// recorded and dismissed the chosen way, from inside the dialog's own loop.
class ModalDialogWatcher : public QObject {
public:
    enum class Dismiss { ClickOk, Enter, Escape, Close };

    explicit ModalDialogWatcher(Dismiss how = Dismiss::ClickOk)
        : m_how(how)
    {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] { poll(); });
        m_timer.start();
    }

    const std::vector<SeenDialog>& seen() const { return m_seen; }
    // Called with each dialog before it is dismissed.
    void setInspector(std::function<void(QMessageBox&)> inspector) { m_inspector = std::move(inspector); }

private:
    void poll()
    {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible() || box->property("uitest.seen").toBool())
            return;
        box->setProperty("uitest.seen", true);
        SeenDialog dialog;
        dialog.objectName = box->objectName();
        dialog.caption = box->windowTitle();
        dialog.text = box->text();
        dialog.icon = box->icon();
        dialog.buttonCount = static_cast<int>(box->buttons().size());
        QAbstractButton* ok = box->button(QMessageBox::Ok);
        dialog.okIsDefault = ok && box->defaultButton() == ok;
        dialog.okIsEscape = ok && box->escapeButton() == ok;
        dialog.frame = box->frameGeometry();
        m_seen.push_back(dialog);
        if (m_inspector)
            m_inspector(*box);
        switch (m_how) {
        case Dismiss::ClickOk:
            if (ok)
                ok->click();
            break;
        case Dismiss::Enter: QTest::keyClick(box, Qt::Key_Return); break;
        case Dismiss::Escape: QTest::keyClick(box, Qt::Key_Escape); break;
        case Dismiss::Close: box->close(); break;
        }
    }

    QTimer m_timer;
    std::vector<SeenDialog> m_seen;
    std::function<void(QMessageBox&)> m_inspector;
    Dismiss m_how;
};

} // namespace uitest
