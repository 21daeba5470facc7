// The Qt backend's application driver and the platform's services.

#include "ui/Platform.h"
#include "ui/qt/QtConversions.h"
#include "ui/qt/QtMessageBox.h"

#include <QApplication>
#include <QFileInfo>
#include <QFontDatabase>
#include <QPalette>
#include <QResource>
#include <QScreen>

#include <algorithm>
#include <array>
#include <map>

namespace ui {
namespace {

class QtApplicationDriver : public ApplicationDriver {
public:
    explicit QtApplicationDriver(const char* programName)
    {
        if (!QApplication::instance()) {
            m_programName = programName;
            m_argv = {m_programName.data(), nullptr};
            m_application = std::make_unique<QApplication>(m_argc, m_argv.data());
        }
        QApplication::setQuitOnLastWindowClosed(false);
    }

    void run() override { QApplication::exec(); }
    void quit() override { QCoreApplication::exit(0); }
    void post(std::function<void()> task) override
    {
        QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(task), Qt::QueuedConnection);
    }

private:
    // QApplication keeps references to its argc and argv for its whole life.
    int m_argc = 1;
    std::string m_programName;
    std::array<char*, 2> m_argv{};
    std::unique_ptr<QApplication> m_application;
};

} // namespace

std::unique_ptr<ApplicationDriver> platform::newApplicationDriver(ApplicationClient&, const char* programName)
{
    return std::make_unique<QtApplicationDriver>(programName);
}

// Qt scales its windows, their input and what is painted on them by the
// device-pixel ratio itself; the layer gives it logical pixels.
Scaling platform::scaling()
{
    return Scaling::ByWindowSystem;
}

Rect platform::screenArea()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? qt::fromQt(screen->geometry()) : Rect{};
}

void platform::showMessageDialog(MessageDialog::Kind kind, const std::string& caption, const std::string& text,
                                 WindowDriver*)
{
    // Modal over the whole application, as the classic toolkit's boxes are.
    qt::MessageBox box(kind, qt::decoded(caption), qt::decoded(text));
    box.exec();
}

Colour platform::systemColour(SystemColour colour)
{
    const QPalette palette = QApplication::palette();
    switch (colour) {
    case SystemColour::ButtonFace: return qt::fromQt(palette.color(QPalette::Button));
    case SystemColour::WindowText: return qt::fromQt(palette.color(QPalette::WindowText));
    case SystemColour::Highlight: return qt::fromQt(palette.color(QPalette::Highlight));
    case SystemColour::HighlightedText: return qt::fromQt(palette.color(QPalette::HighlightedText));
    // Qt's palettes have no sunken edge of two lines; these are the classic
    // Windows colours of one, which the grid's flat scroll bar matches.
    case SystemColour::EdgeShadow: return {128, 128, 128};
    case SystemColour::EdgeHighlight: return {255, 255, 255};
    case SystemColour::EdgeDarkShadow: return {64, 64, 64};
    case SystemColour::EdgeLight: return {212, 208, 200};
    }
    return {};
}

const CharacterSet& platform::characterSet()
{
    // Linux has no system single-byte set of its own: the Western European one
    // of Windows, in which the game's files are written.
    return CharacterSet::windows1252();
}

std::string_view platform::resourceBytes(std::string_view name)
{
    // Qt may keep a resource compressed; the uncompressed bytes are kept here
    // for the program's life.
    static std::map<std::string, QByteArray, std::less<>> kept;
    if (const auto found = kept.find(name); found != kept.end())
        return {found->second.constData(), static_cast<std::size_t>(found->second.size())};
    const QResource resource(QStringLiteral(":/") + QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())));
    if (!resource.isValid())
        return {};
    const QByteArray& bytes = kept.emplace(std::string(name), resource.uncompressedData()).first->second;
    return {bytes.constData(), static_cast<std::size_t>(bytes.size())};
}

std::optional<std::string> platform::addFont(std::string_view fontFile)
{
    // Qt draws the faces of TrueType and OpenType files; it registers a
    // Windows font file (.fon) too, but draws its characters as boxes.
    static constexpr std::string_view SfntTags[] = {std::string_view("\0\1\0\0", 4), "OTTO", "true", "ttcf"};
    if (std::none_of(std::begin(SfntTags), std::end(SfntTags),
                     [&](std::string_view tag) { return fontFile.substr(0, 4) == tag; }))
        return std::nullopt;
    const int id = QFontDatabase::addApplicationFontFromData(
        QByteArray(fontFile.data(), static_cast<qsizetype>(fontFile.size())));
    const QStringList families = id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id);
    if (families.isEmpty())
        return std::nullopt;
    qt::forgetRasterFaces();
    // A family name is ASCII in every font the program carries; the layer's
    // character set holds it unchanged.
    return families.first().toStdString();
}

bool platform::hasFontFamily(std::string_view family)
{
    return QFontDatabase::hasFamily(QString::fromUtf8(family.data(), static_cast<qsizetype>(family.size())));
}

TaskBarEntry platform::taskBarEntry()
{
    return TaskBarEntry::PerWindow;
}

std::string platform::programName()
{
    // The bytes the program was started by, as the system gave them.
    return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName().toLocal8Bit().toStdString();
}

} // namespace ui
