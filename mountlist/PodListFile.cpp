#include "PodListFile.h"

#include "ReplaceContent.h"

#include <array>
#include <cassert>

namespace mountlist {

namespace {

constexpr char CR = 13;
constexpr char LF = 10;
constexpr char CtrlZ = 26;

int digitValue(char c, bool hex)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (hex && c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (hex && c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// Reads pod.ini as a stream of bytes that ends at the end of the file or at
// the first Ctrl-Z, in blocks, so that a line of any length is read whole
// without reading the file whole.
class TextReader {
public:
    explicit TextReader(InputFile& file)
        : m_file(file)
    {
    }

    // The next byte without taking it, or -1 at the end of the data.
    int peek()
    {
        if (m_pos == m_end && !fill())
            return -1;
        char c = m_buffer[m_pos];
        return c == CtrlZ ? -1 : static_cast<unsigned char>(c);
    }

    void take() { ++m_pos; }

    // The bytes up to, not including, the next CR or the end of the data.
    std::string readLine()
    {
        std::string line;
        for (;;) {
            if (m_pos == m_end && !fill())
                return line;
            std::size_t start = m_pos;
            while (m_pos < m_end && m_buffer[m_pos] != CR && m_buffer[m_pos] != CtrlZ)
                ++m_pos;
            line.append(m_buffer.data() + start, m_pos - start);
            if (m_pos < m_end)
                return line;
        }
    }

    // Takes a CR and an LF right after it; stops at the end of the data.
    void skipLineEnd()
    {
        if (peek() == CR) {
            take();
            if (peek() == LF)
                take();
        }
    }

private:
    bool fill()
    {
        if (m_eof)
            return false;
        m_pos = 0;
        m_end = m_file.read(m_buffer);
        if (m_end == 0)
            m_eof = true;
        return m_end > 0;
    }

    InputFile& m_file;
    std::array<char, 64 * 1024> m_buffer {};
    std::size_t m_pos = 0;
    std::size_t m_end = 0;
    bool m_eof = false;
};

} // namespace

std::int32_t convertCount(std::string_view line)
{
    std::size_t i = 0;
    while (i < line.size() && line[i] == ' ')
        ++i;

    bool negative = false;
    bool hex = false;
    bool needsDigits = false; // a sign or a hexadecimal start was seen
    if (i < line.size() && (line[i] == '-' || line[i] == '+')) {
        negative = line[i] == '-';
        ++i;
        needsDigits = true;
    } else if (i < line.size() && (line[i] == '$' || line[i] == 'x' || line[i] == 'X')) {
        hex = true;
        ++i;
        needsDigits = true;
    } else if (i + 1 < line.size() && line[i] == '0' && (line[i + 1] == 'x' || line[i + 1] == 'X')) {
        hex = true;
        i += 2;
        needsDigits = true;
    }

    const std::size_t firstDigit = i;
    std::uint32_t value = 0;
    const std::uint32_t limit = hex ? 0x0FFFFFFFu : 214748364u;
    while (i < line.size()) {
        int digit = digitValue(line[i], hex);
        if (digit < 0 || value > limit)
            break;
        value = value * (hex ? 16u : 10u) + static_cast<std::uint32_t>(digit);
        ++i;
    }

    const bool stoppedEarly = i < line.size();
    const bool nothingAfterStart = needsDigits && i == firstDigit;
    if (!stoppedEarly && !nothingAfterStart && negative)
        value = 0u - value;
    return static_cast<std::int32_t>(value);
}

PodListContents readPodList(FileSystem& fs, const std::string& path)
{
    auto file = fs.openForReading(path, Sharing::ReadersOnly);
    TextReader reader(*file);

    PodListContents contents;
    contents.Count = convertCount(reader.readLine());

    // N + 1 passes, computed in 32-bit two's complement: none for a negative
    // count or for 2147483647. The data always ends long before a huge count.
    const auto passes = static_cast<std::int32_t>(static_cast<std::uint32_t>(contents.Count) + 1u);
    for (std::int32_t pass = 0; pass < passes; ++pass) {
        std::string name = reader.readLine();
        reader.skipLineEnd();
        if (!name.empty())
            contents.Names.push_back(std::move(name));
        if (reader.peek() < 0)
            break;
    }

    file->close();
    return contents;
}

std::string formatPodList(const std::vector<std::string>& names)
{
    std::size_t size = 16;
    for (const auto& name : names)
        size += name.size() + 2;
    std::string bytes;
    bytes.reserve(size);
    bytes += std::to_string(names.size());
    bytes += "\r\n";
    for (const auto& name : names) {
        assert(!name.empty() && name.find(CR) == std::string::npos && name.find(CtrlZ) == std::string::npos);
        bytes += name;
        bytes += "\r\n";
    }
    return bytes;
}

void writePodList(FileSystem& fs, const std::string& path, const std::vector<std::string>& names)
{
    replaceContent(fs, path, formatPodList(names));
}

} // namespace mountlist
