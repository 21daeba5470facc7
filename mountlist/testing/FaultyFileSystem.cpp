/*
 * Counts primitive file operations against an armed plan and throws the plan's IoError in place of
 * the ones it picks. The layer and the files and folders it hands out call check() before passing
 * an operation on, so a planned failure stops it before the wrapped layer's call runs. Those
 * wrappers share the layer's lock, counters and count of open files by reference, so the layer
 * must outlive them. A test calls arm(), runs a load or save, and then reads what was counted and
 * which kinds failed.
 */
#include "FaultyFileSystem.h"

#include "mountlist/IoError.h"

namespace mountlist::testing {

namespace {

class FaultyInputFile final : public InputFile {
public:
    FaultyInputFile(std::unique_ptr<InputFile> inner, FaultyFileSystem& owner, std::string path)
        : m_inner(std::move(inner))
        , m_owner(owner)
        , m_path(std::move(path))
        , m_held(owner.openFiles)
    {
    }

    std::uint64_t size() const override { return m_inner->size(); }
    void readAt(std::uint64_t offset, std::span<unsigned char> buffer) override
    {
        // Positioned and sequential reads both count as Op::Read, so a plan for the third read
        // counts the two sorts together.
        m_owner.check(Op::Read, m_path);
        m_inner->readAt(offset, buffer);
    }
    std::size_t read(std::span<char> buffer) override
    {
        m_owner.check(Op::Read, m_path);
        return m_inner->read(buffer);
    }
    // A failed close still lets the file go, as a real one does.
    void close() override
    {
        if (!m_inner)
            return;
        // Once the file is moved out, a second close() returns early, and if check() throws,
        // unwinding destroys the local. The count is released before the check so that it falls
        // either way.
        auto inner = std::move(m_inner);
        m_held.release();
        m_owner.check(Op::Close, m_path);
        inner->close();
    }

private:
    std::unique_ptr<InputFile> m_inner;
    FaultyFileSystem& m_owner;
    std::string m_path;
    OpenFiles::Held m_held;
};

class FaultyOutputFile final : public OutputFile {
public:
    FaultyOutputFile(std::unique_ptr<OutputFile> inner, FaultyFileSystem& owner, std::string path)
        : m_inner(std::move(inner))
        , m_owner(owner)
        , m_path(std::move(path))
        , m_held(owner.openFiles)
    {
    }

    void write(std::string_view bytes) override
    {
        m_owner.check(Op::Write, m_path);
        m_inner->write(bytes);
    }
    void reserve(std::uint64_t size) override
    {
        m_owner.check(Op::Reserve, m_path);
        m_inner->reserve(size);
    }
    void truncate(std::uint64_t size) override
    {
        m_owner.check(Op::Truncate, m_path);
        m_inner->truncate(size);
    }
    void sync() override
    {
        m_owner.check(Op::Sync, m_path);
        m_inner->sync();
    }
    void takeAttributesOf(const std::string& original) override
    {
        m_owner.check(Op::Attributes, m_path);
        m_inner->takeAttributesOf(original);
    }
    void close() override
    {
        if (!m_inner)
            return;
        // From here the member is null, so no write, sync or other call may follow a close().
        auto inner = std::move(m_inner);
        m_held.release();
        m_owner.check(Op::Close, m_path);
        inner->close();
    }

private:
    std::unique_ptr<OutputFile> m_inner;
    FaultyFileSystem& m_owner;
    std::string m_path;
    OpenFiles::Held m_held;
};

class FaultyFolderHandle final : public FolderHandle {
public:
    FaultyFolderHandle(std::unique_ptr<FolderHandle> inner, FaultyFileSystem& owner, std::string path)
        : m_inner(std::move(inner))
        , m_owner(owner)
        , m_path(std::move(path))
        , m_held(owner.openFiles)
    {
    }

    void sync() override
    {
        m_owner.check(Op::SyncFolder, m_path);
        m_inner->sync();
    }

private:
    std::unique_ptr<FolderHandle> m_inner;
    FaultyFileSystem& m_owner;
    std::string m_path;
    OpenFiles::Held m_held;
};

} // namespace

const char* name(Op op)
{
    switch (op) {
    case Op::ListFolder: return "folder listing";
    case Op::Open: return "open";
    case Op::Stat: return "stat";
    case Op::Read: return "read";
    case Op::Write: return "write";
    case Op::Reserve: return "reserve";
    case Op::Truncate: return "truncate";
    case Op::Sync: return "sync";
    case Op::Attributes: return "owner and permissions";
    case Op::Close: return "close";
    case Op::Rename: return "rename";
    case Op::Remove: return "remove";
    case Op::OpenFolder: return "folder open";
    case Op::SyncFolder: return "folder sync";
    }
    return "?";
}

void FaultyFileSystem::arm(const FaultPlan& plan)
{
    std::lock_guard lock(m_mutex);
    m_plan = plan;
    m_armed = true;
    m_seen = 0;
    m_failed.clear();
}

void FaultyFileSystem::disarm()
{
    std::lock_guard lock(m_mutex);
    m_armed = false;
}

void FaultyFileSystem::check(Op op, const std::string& path)
{
    std::lock_guard lock(m_mutex);
    // The path must match the plan's string exactly. Operations filtered out here do not advance
    // the count: with only Write and Sync in ops, the sequence open, write, sync has the sync as
    // number 2.
    if (!m_armed || (m_plan.ops & bit(op)) == 0 || (!m_plan.path.empty() && path != m_plan.path))
        return;
    ++m_seen;
    // With failAt 3 the third counted operation fails and the fourth passes, unless persistent is
    // set. With failAt 0 and persistent off nothing fails, since m_seen is already 1 here, and the
    // plan merely counts.
    if (m_seen == m_plan.failAt || (m_plan.persistent && m_seen > m_plan.failAt)) {
        m_failed.push_back(op);
        throw IoError(m_plan.code);
    }
}

FolderListing FaultyFileSystem::listFolder(const std::string& path)
{
    // A listing reports failure by its code, not by an exception, so the planned error becomes a
    // listing without entries.
    try {
        check(Op::ListFolder, path);
    } catch (const IoError& error) {
        return {{}, error.code()};
    }
    return inner().listFolder(path);
}

std::unique_ptr<InputFile> FaultyFileSystem::openForReading(const std::string& path, Sharing sharing)
{
    check(Op::Open, path);
    // The wrapper keeps the path as the caller spelt it, so a plan naming that path also matches
    // later reads and the close.
    return std::make_unique<FaultyInputFile>(inner().openForReading(path, sharing), *this, path);
}

std::string FaultyFileSystem::finalPath(const std::string& path)
{
    check(Op::Stat, path);
    return inner().finalPath(path);
}

FileFacts FaultyFileSystem::inspect(const std::string& path)
{
    check(Op::Stat, path);
    return inner().inspect(path);
}

std::unique_ptr<OutputFile> FaultyFileSystem::createNew(const std::string& path)
{
    check(Op::Open, path);
    return std::make_unique<FaultyOutputFile>(inner().createNew(path), *this, path);
}

std::unique_ptr<OutputFile> FaultyFileSystem::openForOverwrite(const std::string& path)
{
    check(Op::Open, path);
    return std::make_unique<FaultyOutputFile>(inner().openForOverwrite(path), *this, path);
}

void FaultyFileSystem::renameOver(const std::string& from, const std::string& to)
{
    // Matched by the target: a plan that names the source file does not count this rename.
    check(Op::Rename, to);
    inner().renameOver(from, to);
}

void FaultyFileSystem::remove(const std::string& path)
{
    check(Op::Remove, path);
    inner().remove(path);
}

std::unique_ptr<FolderHandle> FaultyFileSystem::openFolder(const std::string& path)
{
    check(Op::OpenFolder, path);
    return std::make_unique<FaultyFolderHandle>(inner().openFolder(path), *this, path);
}

} // namespace mountlist::testing
