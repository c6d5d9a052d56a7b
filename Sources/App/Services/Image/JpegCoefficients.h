#pragma once

#include <atomic>
#include <cstddef>
#include <memory>
#include <thread>
#include <vector>

struct jpeg_decompress_struct;
struct jpeg_memory_mgr;

// The coefficient arrays of a JPEG stored in several scans (progressive, or
// one scan per component), held here instead of by libjpeg's memory manager.
// Such a file is decoded whole before its first row comes out: libjpeg keeps
// every DCT coefficient of the picture, 128 bytes per 8 x 8 block of each
// component whatever the output scale - 144 MB for a 48 MP photo with 4:2:0
// chroma, 1.5 GB for 16384 x 16384 without subsampling.
//
// Taking them over does three things. Their size is checked against the
// decode's share of the memory budget when libjpeg sets them up, so a file
// that needs more fails cleanly (overBudget()) however its header was judged.
// They come zeroed from the system, where libjpeg's own are cleared row by row
// once more as the first scan reaches them. And a thread of their own maps their pages in ahead of the
// first scan, in the order the scan writes them: faulting 36,000 pages in one
// at a time on the decoding thread took a sixth of a progressive decode.
class JpegCoefficients
{
public:
    explicit JpegCoefficients(std::size_t maxBytes);
    ~JpegCoefficients();
    JpegCoefficients(const JpegCoefficients &) = delete;
    JpegCoefficients &operator=(const JpegCoefficients &) = delete;

    // After jpeg_create_decompress, before jpeg_start_decompress. The arrays
    // go when libjpeg frees the picture's memory (finish, abort, destroy).
    void attach(jpeg_decompress_struct &info);

    // What the decode's arrays take, known once jpeg_read_header returned:
    // nothing for a file in one scan.
    [[nodiscard]] static std::size_t bytesFor(const jpeg_decompress_struct &info);

    // The arrays asked for more than maxBytes, and the decode was stopped.
    [[nodiscard]] bool overBudget() const { return m_overBudget; }

private:
    struct Array;
    struct Callbacks;

    void realize(jpeg_decompress_struct &info);
    void release();

    std::size_t m_maxBytes;
    std::vector<std::unique_ptr<Array>> m_arrays;
    void *m_memory = nullptr;
    std::size_t m_length = 0;
    bool m_mapped = false; // m_memory came from mmap, not calloc
    std::thread m_mapper;
    std::atomic<bool> m_stopMapping{false};
    bool m_overBudget = false;
    // libjpeg's own methods, called for everything that is not ours.
    std::unique_ptr<jpeg_memory_mgr> m_original;
};
