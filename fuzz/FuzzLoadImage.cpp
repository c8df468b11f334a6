// Feeds arbitrary bytes as a file to the picture reader under the workbench's limits, as
// LoadImage reads it (every kind, found from the first bytes; BMP pixels and PNG, TIFF and PGM
// rows read from the file as they are needed). What it loads must be within those limits and
// equal what the reader gives for the same bytes held in memory; what it refuses, the memory
// reader must refuse for the same reason.
#include "platform/core/Bitmap.h"
#include "platform/core/ImageFile.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

// One in-memory file for the whole run, reached by name through /proc.
int MemoryFile() {
    static const int fd = ::memfd_create("fuzz.picture", MFD_CLOEXEC);
    if (fd < 0)
        std::abort();
    return fd;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nSize) {
    const int fd = MemoryFile();
    if (::ftruncate(fd, 0) != 0 ||
        ::pwrite(fd, pData, nSize, 0) != static_cast<ssize_t>(nSize))
        std::abort();
    const std::string path = "/proc/self/fd/" + std::to_string(fd);

    vorlix::Dib loaded;
    const vorlix::image::ReadResult fromFile = vorlix::image::ReadGrey(path, loaded, vorlix::LoadImageAdmits);
    vorlix::Dib fromMemory;
    const vorlix::image::ReadResult inMemory = vorlix::image::DecodeGrey(pData, nSize, fromMemory, vorlix::LoadImageAdmits);
    if (fromFile.error != inMemory.error || fromFile.kind != inMemory.kind || fromFile.bFromColour != inMemory.bFromColour ||
        fromFile.bRecovered != inMemory.bRecovered || fromFile.nRowsInFile != inMemory.nRowsInFile)
        std::abort();
    if (fromFile.error != vorlix::image::ReadError::None)
        return 0;
    const std::uint64_t nCost = vorlix::LoadImageCost(fromFile.header);
    if (nCost > vorlix::g_nLoadMaxBytes ||
        (nCost > vorlix::g_nLoadAlwaysBytes && nCost > vorlix::g_nLoadBytesPerFileByte * nSize))
        std::abort();
    if (loaded.bits != fromMemory.bits || loaded.palette != fromMemory.palette || loaded.width != fromMemory.width ||
        loaded.height != fromMemory.height || loaded.bitsPerPixel != 8 || fromMemory.bitsPerPixel != 8 ||
        loaded.bits.size() != loaded.Stride() * static_cast<std::size_t>(loaded.height))
        std::abort();
    return 0;
}
