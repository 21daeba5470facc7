// The real Tamsel2.exe under Wine in the scenes of ScreenshotScenes.h, driven
// with the system's own mouse input as a user would drive it, and its windows
// as the screen shows them compared, pixel for pixel, with the pictures kept in
// app/tests/golden/: any change of what the Windows program draws shows here.
// Run also on denser screens (TAMSEL_TEST_DPI, the prefix's LogPixels), where
// the pointer goes to the design's places scaled and the kept pictures are
// those of that scale (windows-main-window@2x.png): the scenes whose pictures
// depend on the density are the suite Tamsel2ScreenshotsAtScale, which the
// denser screens run alone, and the names in the system's code page the suite
// Tamsel2ScreenshotsCodePage, which only the run where that is Windows-1251
// runs.
//
// After a change of the look that is meant, TAMSEL_RECORD_SCREENSHOTS=1 (set
// in the Wine process's environment, e.g. through WINEDEBUG's neighbour
// variables: Wine passes the Unix environment on) writes the kept pictures
// anew instead of comparing.

#include "../ScreenshotScenes.h"
#include "Tamsel2Run.h"
#include "support/TamselPlaces.h"

#include <windows.h>
#include <wincodec.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

using namespace std::chrono_literals;
using tamseltest::Tamsel2Run;

// Pixels as 0x00RRGGBB, rows top first.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;

    friend bool operator==(const Picture&, const Picture&) = default;
};

// Windows paths of the build machine's folders, seen through drive Z:.
std::wstring windowsPath(std::string_view unixPath)
{
    std::wstring path = L"Z:";
    for (const char c : unixPath)
        path.push_back(c == '/' ? L'\\' : static_cast<wchar_t>(c));
    return path;
}

std::wstring goldenPath(const char* scene)
{
    return windowsPath(GOLDEN_DIR) + L"\\windows-" + std::wstring(scene, scene + std::strlen(scene)) + L".png";
}

std::wstring savedPath(const std::string& name)
{
    const std::wstring folder = windowsPath(SCREENSHOT_DIR);
    CreateDirectoryW(folder.c_str(), nullptr);
    return folder + L"\\windows-" + std::wstring(name.begin(), name.end()) + L".png";
}

// A COM interface pointer, released when it goes.
template <typename T>
class Com {
public:
    Com() = default;
    ~Com()
    {
        if (m_pointer)
            m_pointer->Release();
    }
    Com(Com&& other) noexcept : m_pointer(std::exchange(other.m_pointer, nullptr)) {}
    Com(const Com&) = delete;
    Com& operator=(const Com&) = delete;
    Com& operator=(Com&&) = delete;
    T* operator->() const { return m_pointer; }
    T* get() const { return m_pointer; }
    T** put() { return &m_pointer; }
    explicit operator bool() const { return m_pointer != nullptr; }

private:
    T* m_pointer = nullptr;
};

Com<IWICImagingFactory> imagingFactory()
{
    Com<IWICImagingFactory> factory;
    CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                     reinterpret_cast<void**>(factory.put()));
    return factory;
}

// A PNG file's pixels; an empty picture when there is none.
Picture loadPng(const std::wstring& path)
{
    Picture picture;
    Com<IWICImagingFactory> factory = imagingFactory();
    Com<IWICBitmapDecoder> decoder;
    Com<IWICBitmapFrameDecode> frame;
    Com<IWICFormatConverter> converter;
    if (!factory
        || FAILED(factory->CreateDecoderFromFilename(path.c_str(), nullptr, GENERIC_READ, WICDecodeMetadataCacheOnLoad,
                                                     decoder.put()))
        || FAILED(decoder->GetFrame(0, frame.put())) || FAILED(factory->CreateFormatConverter(converter.put()))
        || FAILED(converter->Initialize(frame.get(), GUID_WICPixelFormat32bppBGR, WICBitmapDitherTypeNone, nullptr,
                                        0.0, WICBitmapPaletteTypeCustom)))
        return {};
    UINT width = 0;
    UINT height = 0;
    converter->GetSize(&width, &height);
    picture.width = static_cast<int>(width);
    picture.height = static_cast<int>(height);
    picture.pixels.resize(static_cast<std::size_t>(width) * height);
    if (FAILED(converter->CopyPixels(nullptr, width * 4, static_cast<UINT>(picture.pixels.size() * 4),
                                     reinterpret_cast<BYTE*>(picture.pixels.data()))))
        return {};
    for (std::uint32_t& pixel : picture.pixels)
        pixel &= 0xFFFFFF;
    return picture;
}

bool savePng(const Picture& picture, const std::wstring& path)
{
    Com<IWICImagingFactory> factory = imagingFactory();
    Com<IWICStream> stream;
    Com<IWICBitmapEncoder> encoder;
    Com<IWICBitmapFrameEncode> frame;
    if (!factory || FAILED(factory->CreateStream(stream.put()))
        || FAILED(stream->InitializeFromFilename(path.c_str(), GENERIC_WRITE))
        || FAILED(factory->CreateEncoder(GUID_ContainerFormatPng, nullptr, encoder.put()))
        || FAILED(encoder->Initialize(stream.get(), WICBitmapEncoderNoCache))
        || FAILED(encoder->CreateNewFrame(frame.put(), nullptr)) || FAILED(frame->Initialize(nullptr)))
        return false;
    WICPixelFormatGUID format = GUID_WICPixelFormat32bppBGR;
    std::vector<std::uint32_t> pixels = picture.pixels;
    return SUCCEEDED(frame->SetSize(static_cast<UINT>(picture.width), static_cast<UINT>(picture.height)))
        && SUCCEEDED(frame->SetPixelFormat(&format)) && format == GUID_WICPixelFormat32bppBGR
        && SUCCEEDED(frame->WritePixels(static_cast<UINT>(picture.height), static_cast<UINT>(picture.width) * 4,
                                        static_cast<UINT>(pixels.size() * 4),
                                        reinterpret_cast<BYTE*>(pixels.data())))
        && SUCCEEDED(frame->Commit()) && SUCCEEDED(encoder->Commit());
}

// What the screen shows of a window now.
Picture capture(HWND window)
{
    RECT place;
    GetWindowRect(window, &place);
    Picture picture;
    picture.width = place.right - place.left;
    picture.height = place.bottom - place.top;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = picture.width;
    info.bmiHeader.biHeight = -picture.height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ previous = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, picture.width, picture.height, screen, place.left, place.top, SRCCOPY);
    GdiFlush();
    const auto* pixels = static_cast<const std::uint32_t*>(bits);
    picture.pixels.assign(pixels, pixels + static_cast<std::size_t>(picture.width) * picture.height);
    for (std::uint32_t& pixel : picture.pixels)
        pixel &= 0xFFFFFF;
    SelectObject(memory, previous);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return picture;
}


void sendMouse(DWORD flags)
{
    INPUT input{};
    input.type = INPUT_MOUSE;
    input.mi.dwFlags = flags;
    SendInput(1, &input, sizeof input);
}

// The pointer to a point of a window's client area, as a user moves it.
// The point is the design's; the screen's pixels are the program's scale of
// it. Wine moves the pointer after SetCursorPos returns: this waits until the
// system has it there, so that the buttons pressed next are pressed there;
// what the program makes of the move shows on the screen, which the
// comparisons wait for.
void pointAt(HWND window, int x, int y)
{
    POINT point{tamseltest::onScreen(x), tamseltest::onScreen(y)};
    ClientToScreen(window, &point);
    ASSERT_TRUE(SetCursorPos(point.x, point.y));
    const auto there = [&] {
        POINT now{};
        return GetCursorPos(&now) && now.x == point.x && now.y == point.y;
    };
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    while (!there()) {
        ASSERT_LT(std::chrono::steady_clock::now(), deadline)
            << "the pointer did not reach (" << point.x << ", " << point.y << ")";
        Sleep(1);
    }
}

void click(HWND window, int x, int y)
{
    pointAt(window, x, y);
    sendMouse(MOUSEEVENTF_LEFTDOWN);
    sendMouse(MOUSEEVENTF_LEFTUP);
}

void doubleClick(HWND window, int x, int y)
{
    pointAt(window, x, y);
    for (int i = 0; i < 2; ++i) {
        sendMouse(MOUSEEVENTF_LEFTDOWN);
        sendMouse(MOUSEEVENTF_LEFTUP);
    }
}

// A point of the table's row on screen, in its track-name column.
POINT tableRow(int screenRow)
{
    const tamselplaces::Place place = tamselplaces::tableRowPoint(screenRow);
    return {place.x, place.y};
}

// The window of the design's size, scaled as the screen's density scales it.
HWND windowOfSize(Tamsel2Run& run, int width, int height)
{
    return run.waitForWindow([&](HWND window) {
        RECT place;
        GetWindowRect(window, &place);
        return place.right - place.left == tamseltest::onScreen(width)
            && place.bottom - place.top == tamseltest::onScreen(height);
    });
}

// The scene's name on this screen: the design's density has none, a denser
// one its scale ("main-window@2x").
std::string sceneAtScale(const char* scene)
{
    switch (tamseltest::screenDpi()) {
    case 96:
        return scene;
    case 144:
        return std::string(scene) + "@1.5x";
    case 192:
        return std::string(scene) + "@2x";
    default:
        return std::string(scene) + "@" + std::to_string(tamseltest::screenDpi()) + "dpi";
    }
}

// Recording the kept pictures anew, there is none to wait for: the window
// once two captures a moment apart agree, as the one who records looks at
// them anyway.
Picture settledCapture(HWND window)
{
    Picture last = capture(window);
    for (auto waited = 0ms; waited < 30s; waited += 100ms) {
        std::this_thread::sleep_for(100ms);
        Picture now = capture(window);
        if (now == last)
            return now;
        last = std::move(now);
    }
    ADD_FAILURE() << "the window kept changing for half a minute";
    return last;
}

// The window as the screen shows it, compared pixel for pixel with the
// scene's kept picture. The program paints when it gets to it and the screen
// shows the paint a little later: the test waits until the screen shows the
// kept picture, for up to half a minute, a bound that only a window that
// never shows it reaches; that fails with the last capture.
void expectShownAsKept(const Tamsel2Run& run, HWND window, const char* designScene)
{
    ASSERT_EQ(tamseltest::screenDpi(), tamseltest::intendedDpi()) << "the prefix's LogPixels";
    const std::string name = sceneAtScale(designScene);
    const char* scene = name.c_str();
    if (std::getenv("TAMSEL_RECORD_SCREENSHOTS")) {
        const Picture shot = settledCapture(window);
        ASSERT_TRUE(savePng(shot, savedPath(scene)));
        ASSERT_TRUE(savePng(shot, goldenPath(scene)));
        return;
    }
    const Picture golden = loadPng(goldenPath(scene));
    ASSERT_FALSE(golden.pixels.empty()) << "no kept picture windows-" << scene << ".png";
    Picture shot = capture(window);
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    while (shot != golden && std::chrono::steady_clock::now() < deadline) {
        // Ended, the program shows nothing more.
        if (WaitForSingleObject(run.process(), 50) == WAIT_OBJECT_0)
            break;
        shot = capture(window);
    }
    ASSERT_TRUE(savePng(shot, savedPath(scene)));
    ASSERT_EQ(golden.width, shot.width) << "no kept picture, or of another size: windows-" << scene << ".png";
    ASSERT_EQ(golden.height, shot.height);
    int differing = 0;
    int first = -1;
    for (std::size_t i = 0; i < shot.pixels.size(); ++i) {
        if (shot.pixels[i] != golden.pixels[i] && differing++ == 0)
            first = static_cast<int>(i);
    }
    if (differing > 0)
        savePng(shot, savedPath(std::string(scene) + "-differs"));
    EXPECT_EQ(differing, 0) << scene << ": the first differing pixel at (" << first % shot.width << ", "
                            << first / shot.width << "); this run's picture is windows-" << scene
                            << "-differs.png under the build's screenshots";
}

class ComScope {
public:
    ComScope() { CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED); }
    ~ComScope() { CoUninitialize(); }
};

TEST(Tamsel2ScreenshotsAtScale, MainAndInformationWindow)
{
    ComScope com;
    fixtures::TempFolder game;
    screenshots::makeDemoFolder(game);
    Tamsel2Run run(game.path());
    ASSERT_TRUE(run.started());
    HWND mainWindow = windowOfSize(run, 394, 318);
    ASSERT_NE(mainWindow, nullptr);
    const POINT row = tableRow(screenshots::ToggledRow);
    doubleClick(mainWindow, row.x, row.y);
    SetCursorPos(0, 0);
    expectShownAsKept(run, mainWindow, screenshots::MainScene);

    click(mainWindow, tamselplaces::InformationButton.x, tamselplaces::InformationButton.y);
    HWND information = windowOfSize(run, 377, 234);
    ASSERT_NE(information, nullptr);
    pointAt(information, 200, 100);
    // Over the return button: it shows itself.
    pointAt(information, tamselplaces::ReturnButton.x, tamselplaces::ReturnButton.y);
    expectShownAsKept(run, information, screenshots::InformationScene);

    click(information, tamselplaces::ReturnButton.x, tamselplaces::ReturnButton.y);
    ASSERT_EQ(windowOfSize(run, 394, 318), mainWindow);
    click(mainWindow, tamselplaces::SaveButton.x, tamselplaces::SaveButton.y);
    EXPECT_EQ(run.waitForExit(), std::optional<DWORD>(0));
}

// Where the system's ANSI code page is Windows-1251 (run in a Russian
// locale, TAMSEL_TEST_CODE_PAGE=1251), the bytes of pod.ini's names and of
// the track names are its letters: "\xC0\xEB\xFC\xEF.pod" is "Альп.pod", the
// file the folder holds, and its track "\xD2\xF0\xE0\xF1\xF1\xE0" reads
// "Трасса".
TEST(Tamsel2ScreenshotsCodePage, NamesInTheSystems)
{
    // Run only where the code page is set so (Tamsel2ScreenshotTest_1251).
    ASSERT_EQ(GetACP(), 1251u);
    ComScope com;
    fixtures::TempFolder game;
    game.write("pod.ini", fixtures::makePodList("1", {"\xC0\xEB\xFC\xEF.pod"}));
    {
        std::ofstream archive(game.path() / L"\u0410\u043B\u044C\u043F.pod", std::ios::binary);
        archive << fixtures::makeTrackArchive("\xD2\xF0\xE0\xF1\xF1\xE0");
    }
    game.write("canyon.pod", fixtures::makeTrackArchive("Red Canyon"));
    Tamsel2Run run(game.path());
    ASSERT_TRUE(run.started());
    HWND mainWindow = windowOfSize(run, 394, 318);
    ASSERT_NE(mainWindow, nullptr);
    SetCursorPos(0, 0);
    expectShownAsKept(run, mainWindow, "main-window-cp1251");
    click(mainWindow, tamselplaces::SaveButton.x, tamselplaces::SaveButton.y);
    EXPECT_EQ(run.waitForExit(), std::optional<DWORD>(0));
    EXPECT_EQ(game.read("pod.ini"), fixtures::makePodList("1", {"\xC0\xEB\xFC\xEF.pod"}));
}

TEST(Tamsel2ScreenshotsAtScale, MainWindowSmall)
{
    ComScope com;
    fixtures::TempFolder game;
    screenshots::makeSmallFolder(game);
    Tamsel2Run run(game.path());
    ASSERT_TRUE(run.started());
    HWND mainWindow = windowOfSize(run, 394, 318);
    ASSERT_NE(mainWindow, nullptr);
    SetCursorPos(0, 0);
    expectShownAsKept(run, mainWindow, screenshots::SmallScene);
    click(mainWindow, tamselplaces::SaveButton.x, tamselplaces::SaveButton.y);
    EXPECT_EQ(run.waitForExit(), std::optional<DWORD>(0));
}

} // namespace
