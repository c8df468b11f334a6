#include "tools/vorlix-cli/CliRun.h"

#include "engine/FilterClass.h"
#include "platform/core/Bitmap.h"
#include "platform/core/BmpCodec.h"
#include "platform/core/ImageFile.h"
#include "platform/core/Dib.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <new>
#include <vector>

namespace vorlix::cli {

namespace {

// Pixel rows are the first width bytes of each scan line, top line first, packed without
// padding. When a scan line has no padding (width a multiple of 4) the scan lines are the pixel
// rows already, and the working image reads from and writes into them directly.
class ScanLineRows {
public:
    ScanLineRows(Dib& dib, std::size_t nStride)
        : m_dib(dib), m_nStride(nStride), m_nWidth(static_cast<std::size_t>(dib.width)),
          m_nHeight(static_cast<std::size_t>(dib.height)) {
        if (m_nStride != m_nWidth)
            m_packed.resize(m_nWidth * m_nHeight);
    }

    const BYTE* Gather() {
        if (m_packed.empty())
            return m_dib.bits.data();
        for (std::size_t r = 0; r < m_nHeight; ++r)
            std::memcpy(&m_packed[r * m_nWidth], &m_dib.bits[r * m_nStride], m_nWidth);
        return m_packed.data();
    }

    // The padding bytes of each scan line keep their values.
    void Scatter(const CFilterClass& filter) {
        if (m_packed.empty()) {
            filter.CopyOut(m_dib.bits.data());
            return;
        }
        filter.CopyOut(m_packed.data());
        for (std::size_t r = 0; r < m_nHeight; ++r)
            std::memcpy(&m_dib.bits[r * m_nStride], &m_packed[r * m_nWidth], m_nWidth);
    }

private:
    Dib& m_dib;
    std::size_t m_nStride;
    std::size_t m_nWidth;
    std::size_t m_nHeight;
    std::vector<BYTE> m_packed;
};

} // namespace

int Run(const Options& options, std::string& strError, std::vector<std::string>* pReports) {
    const std::string& strIn = options.strInput;
    const std::string& strOut = options.strOutput;
    const auto fail = [&](const std::string& strPath, const std::string& strWhy) {
        strError = strPath + ": " + strWhy;
        return g_nExitFailure;
    };

    if (NamesSameFile(strIn, strOut)) {
        strError = "OUTPUT " + strOut + " names the same file as INPUT " + strIn;
        return g_nExitUsage;
    }

    // OUTPUT replaces its name by a rename; on a device or a pipe (/dev/null, /dev/stdout) that
    // would put a bitmap where the device node was.
    if (struct stat st {}; ::stat(strOut.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
        return fail(strOut, S_ISDIR(st.st_mode) ? "is a folder" : "not a regular file");

    // OUTPUT's format comes from its name; a name that says none is a mistake of the command line,
    // found before anything is read.
    if (image::KindForName(strOut) == image::Kind::Unknown) {
        strError = "OUTPUT " + strOut + ": " + image::WriteErrorText(image::WriteError::UnknownExtension);
        return g_nExitUsage;
    }

    try {
        // Any picture file, turned into the 8-bit picture exactly as the workbench turns it, and
        // refused from its headers under the workbench's limits.
        auto pDib = std::make_unique<Dib>();
        const image::ReadResult read = LoadPicture(strIn, *pDib);
        if (read.error != image::ReadError::None)
            return fail(strIn, image::EnglishText(read));
        // A picture whose data ends early is shown by the workbench as far as it goes; a result
        // built from its grey remainder would pass for the file's, so the tool refuses it.
        if (image::CutOff(read))
            return fail(strIn, image::CutOffEnglish(read));

        CBitmap bitmap;
        bitmap.Attach(pDib.release());
        BITMAP bm{};
        bitmap.GetBitmap(&bm);
        Dib& dib = *bitmap.GetSafeHandle();

        {
            // The working image goes before OUTPUT is encoded, so that the encoder can take
            // over its memory.
            ScanLineRows rows(dib, static_cast<std::size_t>(bm.bmWidthBytes));
            CFilterClass filter(bm.bmHeight, bm.bmWidth, rows.Gather(), &bm);
            for (const Operation& op : options.operations) {
                const std::string strReport = RunOperation(filter, op);
                if (!strReport.empty() && pReports) {
                    pReports->push_back(strReport);
                } else if (!strReport.empty() && !options.bQuiet) {
                    std::fputs(strReport.c_str(), stdout);
                    std::fputc('\n', stdout);
                }
            }
            rows.Scatter(filter);
        }

        // The messages are on their way to stdout; a full or closed stdout is a failure
        // and must be found before OUTPUT exists.
        if (std::fflush(stdout) != 0 || std::ferror(stdout))
            return fail("stdout", "cannot write the messages");

        // The failing call's own reason: a full disk, no free inodes, no permission, ...
        int nErrno = 0;
        if (const auto err = image::WriteImageAtomic(strOut, dib, &nErrno); err != image::WriteError::None)
            return fail(strOut, nErrno != 0 ? std::strerror(nErrno) : image::WriteErrorText(err));
    } catch (const std::bad_alloc&) {
        return fail(strIn, "not enough memory to process this image");
    }
    return g_nExitOk;
}

} // namespace vorlix::cli
