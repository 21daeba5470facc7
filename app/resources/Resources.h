#pragma once

// Access to the compiled-in pictures and fonts of the tamsel_resources library.

#include <QFontDatabase>
#include <QString>
#include <QStringList>

// Resource paths of the pictures, as packed by app/resources/CMakeLists.txt.
namespace TamselPictures {
inline constexpr const char *MainBackground = ":/pictures/main_background.bmp"; // Form1.Image1, 393 x 292
inline constexpr const char *SaveButton = ":/pictures/save_button.bmp";         // Form1.Image2, 71 x 71
inline constexpr const char *InfoGlyph = ":/pictures/info_glyph.bmp";           // Form1.Image3, 32 x 16
inline constexpr const char *InfoBackground = ":/pictures/info_background.bmp"; // Form2.Image1, 377 x 233
inline constexpr const char *ReturnButton = ":/pictures/return_button.bmp";     // Form2.Image2, 44 x 35
} // namespace TamselPictures

struct BundledFonts {
    // Family to use wherever the windows ask for "MS Sans Serif" (labels and table).
    QString family;
    // False when a font file could not be registered; the family then falls
    // back to whatever the system substitutes for it.
    bool loaded = false;
};

// Registers the bundled regular and bold faces with the font database. Needs a
// QGuiApplication (or QApplication) to exist. Safe to call more than once: the
// faces are registered on the first call only.
inline BundledFonts loadBundledFonts()
{
    static const BundledFonts fonts = [] {
        BundledFonts result;
        result.family = QStringLiteral("Liberation Sans");
        result.loaded = true;
        for (const char *path : {":/fonts/LiberationSans-Regular.ttf", ":/fonts/LiberationSans-Bold.ttf"}) {
            const int id = QFontDatabase::addApplicationFont(QString::fromLatin1(path));
            const QStringList families = id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id);
            if (families.isEmpty())
                result.loaded = false;
            else
                result.family = families.first();
        }
        return result;
    }();
    return fonts;
}
