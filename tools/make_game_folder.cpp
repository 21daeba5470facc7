// Makes a synthetic game folder: a pod.ini and pod archives with invented
// track names, plus a few missing, required and unreadable ones. Used for the
// demo and the benchmarks. With --pod-ini or --track it writes exactly the
// pod.ini and the track archives it is given instead, for the scripts that
// check a save of a small known folder.
#include "fixtures/Fixtures.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

int usage()
{
    std::fprintf(stderr,
        "usage: make_game_folder FOLDER [--archives N] [--mounted-share F] [--missing N]\n"
        "                        [--unreadable N] [--no-required] [--empty-pod-ini] [--seed S]\n"
        "       make_game_folder FOLDER [--pod-ini LINES] [--track FILE=TRACK-NAME]...\n"
        "  --pod-ini LINES  pod.ini holds these lines (count line first, split at newlines),\n"
        "                   each ended by CR LF\n"
        "  --track F=NAME   an archive F whose track name is NAME\n");
    return 2;
}

// Lines split at LF; a CR before it and one LF at the very end are dropped,
// so that a shell's $'1\na.pod' and a Python "1\na.pod\n" give the same list.
std::vector<std::string> linesOf(std::string_view text)
{
    std::vector<std::string> lines;
    if (!text.empty() && text.back() == '\n')
        text.remove_suffix(1);
    for (;;) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        lines.emplace_back(line);
        if (end == std::string_view::npos)
            return lines;
        text.remove_prefix(end + 1);
    }
}

void writeFile(const std::filesystem::path& path, const std::string& bytes)
{
    std::FILE* f = std::fopen(path.string().c_str(), "wb");
    if (!f || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size() || std::fclose(f) != 0)
        throw std::runtime_error("cannot write " + path.string());
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        return usage();
    std::filesystem::path folder = argv[1];
    fixtures::GameFolderOptions options;
    bool emptyPodList = false;
    std::optional<std::string> podList;
    std::vector<std::pair<std::string, std::string>> tracks; // file, track name
    for (int i = 2; i < argc; ++i) {
        std::string_view arg = argv[i];
        auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        const char* v = nullptr;
        if (arg == "--no-required") {
            options.requiredPods = false;
        } else if (arg == "--empty-pod-ini") {
            emptyPodList = true;
        } else if ((v = value()) == nullptr) {
            return usage();
        } else if (arg == "--archives") {
            options.archives = std::strtoul(v, nullptr, 10);
        } else if (arg == "--mounted-share") {
            options.mountedShare = std::strtod(v, nullptr);
        } else if (arg == "--missing") {
            options.missing = std::strtoul(v, nullptr, 10);
        } else if (arg == "--unreadable") {
            options.unreadable = std::strtoul(v, nullptr, 10);
        } else if (arg == "--seed") {
            options.seed = static_cast<std::uint32_t>(std::strtoul(v, nullptr, 10));
        } else if (arg == "--pod-ini") {
            podList = v;
        } else if (arg == "--track") {
            // Split at the first '=': a file name needs none, a track name may hold one.
            const std::string_view track = v;
            const std::size_t equals = track.find('=');
            if (equals == std::string_view::npos || equals == 0)
                return usage();
            tracks.emplace_back(track.substr(0, equals), track.substr(equals + 1));
        } else {
            return usage();
        }
    }
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        std::fprintf(stderr, "make_game_folder: cannot create %s: %s\n", folder.string().c_str(), ec.message().c_str());
        return 1;
    }
    try {
        if (podList || !tracks.empty()) {
            const auto lines = linesOf(podList.value_or(""));
            if (podList)
                writeFile(folder / "pod.ini",
                    fixtures::makePodList(lines.front(), std::vector<std::string>(lines.begin() + 1, lines.end())));
            for (const auto& [file, trackName] : tracks)
                writeFile(folder / file, fixtures::makeTrackArchive(trackName));
            std::printf("%s: %zu archives, pod.ini %s\n", folder.string().c_str(), tracks.size(),
                podList ? "written" : "not written");
            return 0;
        }
        auto summary = fixtures::makeGameFolder(folder, options);
        if (emptyPodList) {
            std::FILE* f = std::fopen((folder / "pod.ini").string().c_str(), "wb");
            if (!f || std::fputs("0\r\n", f) < 0 || std::fclose(f) != 0)
                throw std::runtime_error("cannot write pod.ini");
            summary.mountedNames = 0;
        }
        std::printf("%s: %zu archives, %zu names in pod.ini\n", folder.string().c_str(), summary.files, summary.mountedNames);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "make_game_folder: %s\n", e.what());
        return 1;
    }
    return 0;
}
