#include "ui/win32/Win32Label.h"

#include "ui/Label.h"
#include "ui/win32/Win32Conversions.h"

namespace ui {
namespace win32 {

Win32LabelDriver::Win32LabelDriver(Label& label, FormWindow& form)
    : GraphicElement(form)
    , m_label(label)
    , m_font(makeFont(Font{}))
{
}

void Win32LabelDriver::setFont(const Font& font)
{
    m_font = makeFont(font);
}

Size Win32LabelDriver::textExtent(std::string_view text) const
{
    MemoryContext measure;
    Selection font(measure.get(), m_font.get());
    const std::wstring wide = fromWindows1252(text);
    SIZE extent{};
    GetTextExtentPoint32W(measure.get(), wide.c_str(), static_cast<int>(wide.size()), &extent);
    TEXTMETRICW metrics{};
    GetTextMetricsW(measure.get(), &metrics);
    return {extent.cx, metrics.tmHeight};
}

void Win32LabelDriver::paint(HDC dc) const
{
    Selection font(dc, m_font.get());
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, toColorRef(m_label.colour()));
    SetTextAlign(dc, TA_LEFT | TA_TOP | TA_NOUPDATECP);
    const std::wstring text = fromWindows1252(m_label.text());
    const Rect area = place();
    TextOutW(dc, area.left, area.top, text.c_str(), static_cast<int>(text.size()));
}

} // namespace win32

std::unique_ptr<LabelDriver> platform::newLabelDriver(Label& label, FormDriver& parent)
{
    return std::make_unique<win32::Win32LabelDriver>(label, static_cast<win32::Win32FormDriver&>(parent).window());
}

} // namespace ui
