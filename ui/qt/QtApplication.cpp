// The Qt backend's application driver and the platform's free functions.

#include "ui/Application.h"
#include "ui/Drivers.h"
#include "ui/qt/QtConversions.h"
#include "ui/qt/QtMessageBox.h"

#include <QApplication>
#include <QFontDatabase>
#include <QWidget>

#include <array>

namespace ui {
namespace {

class QtApplicationDriver : public ApplicationDriver {
public:
    explicit QtApplicationDriver(const char* programName)
    {
        if (!QApplication::instance()) {
            m_programName = programName ? programName : "";
            m_argv = {m_programName.data(), nullptr};
            m_application = std::make_unique<QApplication>(m_argc, m_argv.data());
        }
        QApplication::setQuitOnLastWindowClosed(false);
    }

    void setTitle(const std::string& title) override
    {
        QGuiApplication::setApplicationDisplayName(qt::fromWindows1252(title));
    }

    void run() override { QApplication::exec(); }
    void quit() override { QCoreApplication::exit(0); }

private:
    // QApplication keeps references to its argc and argv for its whole life.
    int m_argc = 1;
    std::string m_programName;
    std::array<char*, 2> m_argv{};
    std::unique_ptr<QApplication> m_application;
};

} // namespace

std::unique_ptr<ApplicationDriver> platform::newApplicationDriver(Application&, const char* programName)
{
    return std::make_unique<QtApplicationDriver>(programName);
}

void platform::showMessageDialog(MessageDialog::Kind kind, const std::string& caption, const std::string& text)
{
    qt::MessageBox box(kind, qt::fromWindows1252(caption), qt::fromWindows1252(text));
    box.exec();
}

void platform::releaseMouseCapture()
{
    if (QWidget* grabber = QWidget::mouseGrabber())
        grabber->releaseMouse();
}

std::string platform::applicationName()
{
    return QGuiApplication::applicationDisplayName().toLatin1().toStdString();
}

std::optional<std::string> addFontResource(FontResource font)
{
    const int id = QFontDatabase::addApplicationFont(QStringLiteral(":/") + QString::fromLatin1(font.name));
    const QStringList families = id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id);
    if (families.isEmpty())
        return std::nullopt;
    return families.first().toLatin1().toStdString();
}

} // namespace ui
