// Feeds arbitrary bytes to the JPEG reader (see FuzzPicture.h).
#include "FuzzPicture.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nSize) {
    return vorlix::fuzz::ReadOneKind(pData, nSize, vorlix::image::detail::ReadJpeg);
}
