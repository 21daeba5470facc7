// Makes a synthetic game folder: a pod.ini and pod archives with invented
// track names, plus a few missing, required and unreadable ones. Used for the
// demo and the benchmarks. With --list or --track it writes just what they
// say instead, so that the tests in other languages take the archive layout
// from here rather than writing it again.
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
        "       make_game_folder FOLDER [--list LINE,LINE,...] [--track FILE=TRACK-NAME]...\n"
        "  --list   pod.ini of these lines (the first the count line), each ended by CR LF\n"
        "  --track  a well-formed archive FILE whose track name is TRACK-NAME\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        return usage();
    std::filesystem::path folder = argv[1];
    fixtures::GameFolderOptions options;
    bool emptyPodList = false;
    std::optional<std::vector<std::string>> listLines;
    std::vector<std::pair<std::string, std::string>> tracks;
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
        } else if (arg == "--list") {
            listLines.emplace();
            std::string_view rest = v;
            for (std::size_t comma; (comma = rest.find(',')) != std::string_view::npos; rest.remove_prefix(comma + 1))
                listLines->emplace_back(rest.substr(0, comma));
            listLines->emplace_back(rest);
        } else if (arg == "--track") {
            const std::string_view track = v;
            const auto equals = track.find('=');
            if (equals == std::string_view::npos || equals == 0)
                return usage();
            tracks.emplace_back(track.substr(0, equals), track.substr(equals + 1));
        } else if (arg == "--seed") {
            options.seed = static_cast<std::uint32_t>(std::strtoul(v, nullptr, 10));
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
        if (listLines || !tracks.empty()) {
            auto write = [&](const std::string& name, const std::string& bytes) {
                std::FILE* f = std::fopen((folder / name).string().c_str(), "wb");
                if (!f || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size() || std::fclose(f) != 0)
                    throw std::runtime_error("cannot write " + name);
            };
            if (listLines) {
                const std::string countLine = listLines->front();
                write("pod.ini", fixtures::MakePodList(countLine, {listLines->begin() + 1, listLines->end()}));
            }
            for (const auto& [file, trackName] : tracks)
                write(file, fixtures::MakeTrackArchive(trackName));
            std::printf("%s: %zu archives, pod.ini %s\n", folder.string().c_str(), tracks.size(),
                listLines ? "written" : "not written");
            return 0;
        }
        auto summary = fixtures::MakeGameFolder(folder, options);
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
