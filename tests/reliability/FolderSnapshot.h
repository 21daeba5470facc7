#pragma once

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <system_error>

namespace reliability {

// Everything a folder holds, recursively: each entry's kind, the target of a
// link, and the bytes of each file (large files by size and a digest), so a
// test can prove that an operation wrote, created or removed nothing.
inline std::map<std::string, std::string> Snapshot(const std::filesystem::path& root)
{
    namespace fs = std::filesystem;
    std::map<std::string, std::string> entries;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        const auto& path = it->path();
        // Not fs::relative: it resolves links, and some links here loop.
        const std::string key = path.string().substr(root.string().size() + 1);
        const auto status = fs::symlink_status(path);
        if (fs::is_symlink(status)) {
            entries[key] = "link -> " + fs::read_symlink(path).string();
        } else if (fs::is_regular_file(status)) {
            std::ifstream in(path, std::ios::binary);
            std::string bytes(fs::file_size(path), '\0');
            in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
            entries[key] = bytes.size() <= (1u << 20)
                ? "file " + bytes
                : "large file " + std::to_string(bytes.size()) + " " + std::to_string(std::hash<std::string> {}(bytes));
        } else if (fs::is_directory(status)) {
            entries[key] = "folder";
        } else {
            entries[key] = "other " + std::to_string(static_cast<int>(status.type()));
        }
    }
    return entries;
}

} // namespace reliability
