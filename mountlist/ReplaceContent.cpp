#include "ReplaceContent.h"

#include "IoError.h"

namespace mountlist {

namespace {

std::string parentFolder(const std::string& path)
{
    const auto slash = path.find_last_of("/\\");
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return path.substr(0, 1);
    return path.substr(0, slash);
}

// A failed clean-up leaves one stray temporary file, which the next save
// removes; it must not hide the failure that made the save give up.
void removeQuietly(FileSystem& fs, const std::string& path)
{
    try {
        fs.remove(path);
    } catch (const IoError&) {
    }
}

// The room is set aside first, so that a full disk refuses the save before a
// byte of the old list is overwritten. Written before it is cut: a crash
// between the two leaves the new list followed by the end of the old one,
// and the reader stops after the count's names, so that file still reads
// back as the new list. The writing is synced before the cut, so that a
// power cut never finds the cut durable without the bytes before it (the old
// list cut short); it can then only keep part of the writing itself.
ReplaceMethod overwriteInPlace(FileSystem& fs, const std::string& path, std::string_view content)
{
    auto file = fs.openForOverwrite(path);
    file->reserve(content.size());
    file->write(content);
    file->sync();
    file->truncate(content.size());
    file->sync();
    file->close();
    return ReplaceMethod::InPlace;
}

} // namespace

std::string temporaryNameFor(const std::string& path)
{
    const auto slash = path.find_last_of("/\\");
    const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    return path.substr(0, nameStart) + "." + path.substr(nameStart) + ".tamsel-save";
}

ReplaceMethod replaceContent(FileSystem& fs, const std::string& path, std::string_view content)
{
    const std::string target = fs.finalPath(path);
    const FileFacts old = fs.inspect(target);
    const bool existed = old.kind != EntryKind::Missing;
    if (existed && (old.kind != EntryKind::RegularFile || old.readOnly || !old.writable))
        throw IoError(IoCode::AccessDenied);
    if (existed && !old.replaceable)
        return overwriteInPlace(fs, target, content);

    // Opened before anything is written, so that the only step that can fail
    // after the rename is the folder sync itself. A folder that may be
    // written but not read cannot be opened for the sync; the rename is just
    // as atomic without it, only its durability is left to the file system.
    std::unique_ptr<FolderHandle> folder;
    try {
        folder = fs.openFolder(parentFolder(target));
    } catch (const IoError& error) {
        if (error.code() != IoCode::AccessDenied)
            throw;
    }

    const std::string temporary = temporaryNameFor(target);
    std::unique_ptr<OutputFile> file;
    try {
        try {
            fs.remove(temporary); // left by a killed save
        } catch (const IoError& error) {
            if (error.code() != IoCode::FileNotFound)
                throw;
        }
        file = fs.createNew(temporary);
    } catch (const IoError& error) {
        // A folder that refuses new files: an administrator's install with a
        // pod.ini the player may write.
        if (existed && error.code() == IoCode::AccessDenied)
            return overwriteInPlace(fs, target, content);
        throw;
    }

    bool renameRefused = false;
    try {
        if (existed) {
            try {
                file->takeAttributesOf(target);
            } catch (const IoError& error) {
                // Typically a save run as another user (sudo): a new file
                // would leave pod.ini owned by that user and the player
                // unable to save again.
                if (error.code() != IoCode::AccessDenied)
                    throw;
                file.reset();
                removeQuietly(fs, temporary);
                return overwriteInPlace(fs, target, content);
            }
        }
        file->write(content);
        file->sync();
        file->close();
        try {
            fs.renameOver(temporary, target);
        } catch (const IoError& error) {
            // A file that proved writable but may not be replaced now:
            // another program reads it (Windows refuses to rename over an
            // open file), or it may be written but not removed. Nothing has
            // changed yet, and writing in place is what remains.
            if (!existed || (error.code() != IoCode::AccessDenied && error.code() != IoCode::SharingViolation))
                throw;
            renameRefused = true;
        }
    } catch (...) {
        file.reset();
        removeQuietly(fs, temporary);
        throw;
    }
    if (renameRefused) {
        removeQuietly(fs, temporary);
        return overwriteInPlace(fs, target, content);
    }
    if (folder)
        folder->sync();
    return ReplaceMethod::NewFile;
}

} // namespace mountlist
