#include "TrackNameProbe.h"

#include "InOrder.h"

#include <array>

namespace mountlist {

namespace {

constexpr unsigned char CarriageReturn = 13;
constexpr std::size_t SkipScanBytes = 60;
constexpr std::size_t NameScanBytes = 30;
constexpr std::size_t MaxTrackNameLength = 20;
constexpr std::uint64_t TextTailBytes = 200;

// The third line of the text: skip to just after the second CR (looking at
// no more than 60 bytes), drop one byte (the LF of a CR LF), then take up to
// 30 bytes until a CR. The 91 bytes always lie inside the archive, because
// the caller has seen more than 200 bytes from the text position on.
std::string scanTrackName(const std::array<unsigned char, ProbeTextBytes>& text)
{
    std::size_t i = 0;
    int carriageReturns = 0;
    while (i < SkipScanBytes) {
        if (text[i++] == CarriageReturn && ++carriageReturns == 2)
            break;
    }
    ++i;

    std::string name = " ";
    for (std::size_t taken = 0; taken < NameScanBytes; ++taken) {
        unsigned char c = text[i++];
        if (c == CarriageReturn)
            break;
        if (c == 0)
            continue;
        if (name.size() < MaxTrackNameLength)
            name += static_cast<char>(c);
    }
    return name;
}

// Required pods are never probed, nor names whose file the load did not find.
bool probed(const PodEntry& entry)
{
    return entry.HasPodName && !isRequiredPod(entry.Name);
}

// What the pass learns of one entry.
struct Probed {
    bool probed = false;
    std::optional<std::string> trackName; // the failure outcome when empty
};

std::uint32_t littleEndian(const unsigned char* bytes, std::size_t width)
{
    std::uint32_t value = 0;
    for (std::size_t i = width; i-- > 0;)
        value = (value << 8) | bytes[i];
    return value;
}

} // namespace

std::optional<std::string> ProbeTrackName(FileSystem& fs, const std::string& path)
{
    auto archive = fs.openForReading(path, Sharing::Everyone);
    const std::uint64_t size = archive->size();

    // Each test comes before the read it guards, so no read leaves the archive.
    std::optional<std::string> result;
    if (size >= 2) {
        std::array<unsigned char, 2> countBytes;
        archive->readAt(0, countBytes);
        const std::uint64_t fieldPosition = 40 * (std::uint64_t { littleEndian(countBytes.data(), 2) } + 2);
        if (fieldPosition + 4 <= size) {
            std::array<unsigned char, 4> fieldBytes;
            archive->readAt(fieldPosition, fieldBytes);
            const std::uint64_t textPosition = littleEndian(fieldBytes.data(), 4);
            if (textPosition + TextTailBytes < size) {
                std::array<unsigned char, ProbeTextBytes> text;
                archive->readAt(textPosition, text);
                result = scanTrackName(text);
            }
        }
    }
    archive->close();
    return result;
}

void runProbePass(FileSystem& fs, MountList& list)
{
    auto& entries = list.Entries;

    // Several archives are read at once, each on a thread of its own, since a
    // disk serves many requests at once faster than one after the other; the
    // track names go into the list in list order, so that a failure stops the
    // pass exactly where a pass of one archive at a time would stop. Each
    // archive is opened where the load found it a moment ago; if it has gone
    // since, opening it reports that as an error of its own.
    runInOrder<Probed>(
        entries.size(), fs.readsInFlight(),
        [&](std::size_t i) {
            const PodEntry& entry = entries[i];
            Probed result;
            if (!probed(entry))
                return result;
            result.probed = true;
            result.trackName = ProbeTrackName(fs, entry.Path());
            return result;
        },
        [&](std::size_t i, Probed& result) {
            if (result.probed)
                entries[i].TrackName = result.trackName ? std::move(*result.trackName) : std::string(CantReadTrackNameText);
        });
}

} // namespace mountlist
