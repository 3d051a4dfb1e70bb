// Cache manager start-up and shut-down, whole-file helpers and the low-level file access of the
// data-file readers.
#include "data/cache.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "frame/quit.h"

#ifndef O_BINARY
#define O_BINARY 0
#endif
#ifndef O_NONBLOCK
#define O_NONBLOCK 0
#endif

uint8_t bufferseg[BufferSegBytes];

void CA_CannotOpen(const char *name)
{
    Quit("Can't open %s!\n", name);
}

int CAL_OpenFile(const char *name)
{
    // GUARD: only a plain file is opened. A FIFO in the data directory would block the open for
    // ever (so the open does not wait), and a directory cannot be read; both count as missing.
    int handle = open(name, O_RDONLY | O_BINARY | O_NONBLOCK);
    if (handle < 0)
        return -1;
    struct stat info;
    if (fstat(handle, &info) != 0 || !S_ISREG(info.st_mode))
    {
        close(handle);
        return -1;
    }
    // Reads of a plain file never wait anyway; the flag goes so that the descriptor is an ordinary one.
#ifdef F_GETFL
    const int flags = fcntl(handle, F_GETFL);
    if (flags >= 0)
        fcntl(handle, F_SETFL, flags & ~O_NONBLOCK);
#endif
    return handle;
}

void CAL_CloseFile(int *handle)
{
    if (*handle >= 0)
        close(*handle);
    *handle = -1;
}

int64_t CAL_FileSize(int handle)
{
    struct stat info;
    if (handle < 0 || fstat(handle, &info) != 0)
        return -1;
    return (int64_t)info.st_size;
}

bool CAL_ReadAt(int handle, int64_t offset, void *dest, size_t length)
{
    if (handle < 0 || offset < 0)
        return false;
    uint8_t *out = (uint8_t *)dest;
    while (length > 0)
    {
        ssize_t got = pread(handle, out, length, (off_t)offset);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        out += got;
        offset += got;
        length -= (size_t)got;
    }
    return true;
}

void *CAL_Allocate(size_t size, const char *file, int line)
{
    void *block = malloc(size ? size : 1);
    if (!block)
        QuitOutOfMemory(file, line);
    return block;
}

void CA_Startup()
{
    CAL_SetupMapFile();
    CAL_SetupGrFile();
    CAL_SetupAudioFile();
    mapon = -1;
}

void CA_Shutdown()
{
    CAL_ShutdownMapFile();
    CAL_ShutdownGrFile();
    CAL_ShutdownAudioFile();
}

bool CA_LoadFile(const char *filename, void **ptr, int32_t *size)
{
    *ptr = nullptr;
    if (size)
        *size = 0;
    int handle = CAL_OpenFile(filename);
    if (handle < 0)
        return false;
    int64_t length = CAL_FileSize(handle);
    // GUARD: a file too large for a 32-bit length is not loaded.
    if (length <= 0 || length > 0x7FFFFFFE)
    {
        CAL_CloseFile(&handle);
        return false;
    }
    uint8_t *block = (uint8_t *)CA_ALLOCATE((size_t)length + 1);
    *ptr = block;
    bool read = CAL_ReadAt(handle, 0, block, (size_t)length);
    CAL_CloseFile(&handle);
    if (!read)
    {
        free(block);
        *ptr = nullptr;
        return false;
    }
    block[length] = 0;
    if (size)
        *size = (int32_t)length;
    return true;
}

// Flushes the directory holding `path` to disk, so a rename inside it survives a power cut. A
// file system that cannot flush a directory leaves the rename to its own schedule.
static void SyncDirectoryOf(const char *path)
{
    const char *slash = strrchr(path, '/');
    std::string directory = slash ? std::string(path, (size_t)(slash - path) + 1) : std::string(".");
    int handle = open(directory.c_str(), O_RDONLY | O_DIRECTORY);
    if (handle < 0)
        return;
    fsync(handle);
    close(handle);
}

bool CA_WriteFile(const char *filename, const void *ptr, int32_t length)
{
    errno = 0;
    if (length < 0 || (!ptr && length > 0))
    {
        errno = EINVAL;
        return false;
    }
    // GUARD: the file is replaced, never overwritten in place: no stale bytes remain past the end of
    // a shorter new file, and a failed write leaves the old file whole.
    // The new contents go to a temporary file beside the old one and replace it only when complete,
    // so a failed write never leaves a cut or mixed file.
    char temporary[4096];
    if (snprintf(temporary, sizeof temporary, "%s.tmp", filename) >= (int)sizeof temporary)
    {
        errno = ENAMETOOLONG;
        return false;
    }
    // GUARD: a temporary file an interrupted write left behind is removed first, and the new one is
    // created afresh, so nothing is written through a link or into a file left in its place.
    unlink(temporary);
    int handle = open(temporary, O_WRONLY | O_CREAT | O_EXCL | O_BINARY, 0644);
    if (handle < 0)
        return false;
    const uint8_t *data = (const uint8_t *)ptr;
    size_t left = (size_t)length;
    bool ok = true;
    while (left > 0)
    {
        ssize_t wrote = write(handle, data, left);
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote <= 0)
        {
            if (wrote == 0)
                errno = ENOSPC;
            ok = false;
            break;
        }
        data += wrote;
        left -= (size_t)wrote;
    }
    // GUARD: the new contents reach the disk before the rename, and the rename before this returns:
    // a power cut leaves either the old file or the whole new one, never an empty one.
    if (ok && fsync(handle) != 0)
        ok = false;
    if (close(handle) != 0)
        ok = false;
    if (!ok || rename(temporary, filename) != 0)
    {
        const int error = errno;
        unlink(temporary);
        errno = error;
        return false;
    }
    SyncDirectoryOf(filename);
    return true;
}
