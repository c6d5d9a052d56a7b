/*
 * Replaces the block-array methods of a libjpeg decompressor's memory manager with ones that keep
 * all coefficients in a single zeroed allocation. Requests are only recorded at first; realizing
 * them adds up their sizes, checks the budget, allocates, and points every block row into the
 * memory, after which accesses just return row pointers. Callbacks find their object through
 * client_data, so it must outlive the decompressor's use of them. A helper thread may still be
 * mapping pages when the picture's memory is freed, so release() joins it before unmapping.
 */
#include "Services/Image/JpegCoefficients.h"

#include "Services/Image/MemoryPages.h"

#include <QtGlobal>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <system_error>
// jpeglib.h needs FILE and size_t declared first.
#include <jpeglib.h>
#include <jerror.h>

#ifdef Q_OS_LINUX
#include <sys/mman.h>
#endif

namespace {
constexpr std::size_t BlockBytes = sizeof(JBLOCK); // 64 coefficients of 16 bits
// The mapping thread looks at its stop flag between chunks, so release() waits for one chunk at
// most.
constexpr std::size_t MappingChunk = 1024 * 1024;

// For example, 13 blocks at a sampling factor of 2 become 14. A multiple of 0 or 1 returns the
// value itself, which also avoids dividing by zero.
std::size_t roundedUp(std::size_t value, std::size_t multiple)
{
    return multiple <= 1 ? value : (value + multiple - 1) / multiple * multiple;
}
} // namespace

// One component's blocks, as libjpeg asked for them.
struct JpegCoefficients::Array
{
    JDIMENSION blocksPerRow = 0;
    JDIMENSION rows = 0;
    JDIMENSION maxAccess = 0;
    std::vector<JBLOCKROW> rowPointers; // filled when realized
};

// The memory manager's methods that deal with block arrays, as libjpeg calls
// them: plain functions, the object found through client_data. No C++ object
// with a destructor is alive in a frame that may call ERREXIT (it jumps).
struct JpegCoefficients::Callbacks
{
    static JpegCoefficients &of(j_common_ptr info) { return *static_cast<JpegCoefficients *>(info->client_data); }

    // The unnamed flag asks for zeroed blocks; it can be ignored because the memory is zeroed in
    // any case.
    static jvirt_barray_ptr request(j_common_ptr info, int pool, boolean, JDIMENSION blocksPerRow, JDIMENSION rows,
                                    JDIMENSION maxAccess)
    {
        if (pool != JPOOL_IMAGE)
            ERREXIT1(info, JERR_BAD_POOL_ID, pool);
        // A plain pointer carries the result out of the try block, so that the unique_ptr is gone
        // and the exception handled before ERREXIT1 jumps.
        Array *array = nullptr;
        try {
            auto made = std::make_unique<Array>();
            made->blocksPerRow = blocksPerRow;
            made->rows = rows;
            made->maxAccess = maxAccess;
            array = made.get();
            of(info).m_arrays.push_back(std::move(made));
        } catch (const std::bad_alloc &) {
            array = nullptr;
        }
        if (!array)
            ERREXIT1(info, JERR_OUT_OF_MEMORY, 1);
        // The handle stays valid while m_arrays grows, since the vector moves only the
        // unique_ptrs, not the Arrays they own.
        return reinterpret_cast<jvirt_barray_ptr>(array);
    }

    static void realize(j_common_ptr info)
    {
        JpegCoefficients &self = of(info);
        self.m_original->realize_virt_arrays(info); // any sample arrays of libjpeg's own
        if (!info->is_decompressor)
            ERREXIT1(info, JERR_BAD_STATE, info->global_state);
        bool ok = true;
        try {
            self.realize(*reinterpret_cast<j_decompress_ptr>(info));
        } catch (const std::bad_alloc &) {
            ok = false;
        }
        // Arrays without memory mean that the allocation failed or the total was zero. After the
        // jump, overBudget() tells the caller whether the limit was the cause.
        if (self.m_overBudget || !ok || (!self.m_arrays.empty() && !self.m_memory))
            ERREXIT1(info, JERR_OUT_OF_MEMORY, 2);
    }

    // All rows stay in memory, so the unnamed writable flag decides nothing. Empty rowPointers
    // show that the array was requested but not realized yet.
    static JBLOCKARRAY access(j_common_ptr info, jvirt_barray_ptr handle, JDIMENSION startRow, JDIMENSION rowCount,
                              boolean)
    {
        auto *array = reinterpret_cast<Array *>(handle);
        if (!array || array->rowPointers.empty() || startRow + rowCount > array->rows || rowCount > array->maxAccess)
            ERREXIT(info, JERR_BAD_VIRTUAL_ACCESS);
        return array->rowPointers.data() + startRow;
    }

    static void freePool(j_common_ptr info, int pool)
    {
        JpegCoefficients &self = of(info);
        if (pool == JPOOL_IMAGE)
            self.release();
        self.m_original->free_pool(info, pool);
    }

    // The original method goes last because it frees the manager itself; m_original is our own
    // copy and outlives that.
    static void selfDestruct(j_common_ptr info)
    {
        JpegCoefficients &self = of(info);
        self.release();
        info->client_data = nullptr;
        self.m_original->self_destruct(info);
    }
};

JpegCoefficients::JpegCoefficients(std::size_t maxBytes)
    : m_maxBytes(maxBytes)
    , m_original(std::make_unique<jpeg_memory_mgr>())
{
}

JpegCoefficients::~JpegCoefficients()
{
    release();
}

// Call once per decompressor: the originals must be copied before they are overwritten, and a
// second call would save our callbacks as the originals, making freePool() call itself without
// end.
void JpegCoefficients::attach(jpeg_decompress_struct &info)
{
    *m_original = *info.mem;
    info.client_data = this;
    info.mem->request_virt_barray = Callbacks::request;
    info.mem->realize_virt_arrays = Callbacks::realize;
    info.mem->access_virt_barray = Callbacks::access;
    info.mem->free_pool = Callbacks::freePool;
    info.mem->self_destruct = Callbacks::selfDestruct;
}

std::size_t JpegCoefficients::bytesFor(const jpeg_decompress_struct &info)
{
    if (!jpeg_has_multiple_scans(const_cast<j_decompress_ptr>(&info)))
        return 0;
    // The arrays libjpeg's coefficient controller asks for: each component's
    // blocks, rounded up to whole MCUs.
    std::size_t blocks = 0;
    // At 100 x 100 with 4:2:0 chroma, luma's 13 x 13 blocks round up to 14 x 14 and each chroma
    // component has 7 x 7: 294 blocks, or 37,632 bytes.
    for (int i = 0; i < info.num_components; ++i) {
        const jpeg_component_info &component = info.comp_info[i];
        blocks += roundedUp(component.width_in_blocks, std::size_t(component.h_samp_factor))
                  * roundedUp(component.height_in_blocks, std::size_t(component.v_samp_factor));
    }
    return blocks * BlockBytes;
}

void JpegCoefficients::realize(jpeg_decompress_struct &info)
{
    if (m_arrays.empty() || m_memory)
        return;
    std::size_t total = 0;
    for (const std::unique_ptr<Array> &array : m_arrays)
        total += std::size_t(array->rows) * array->blocksPerRow * BlockBytes;
    // Only noted here; Callbacks::realize() raises the libjpeg error once this function has
    // returned.
    if (total > m_maxBytes) {
        m_overBudget = true;
        return;
    }
    if (total == 0)
        return;
#ifdef Q_OS_LINUX
    void *memory = mmap(nullptr, total, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED)
        return;
    m_mapped = true;
#else
    void *memory = std::calloc(1, total);
    if (!memory)
        return;
#endif
    m_memory = memory;
    m_length = total;

    // Laid out as an interleaved scan writes them: for each MCU row, its block
    // rows of every component in turn. A single pass over the memory then maps
    // the pages in the order the first scan (all components' DC) touches them.
    const bool perComponent = int(m_arrays.size()) == info.num_components;
    // Block rows each array contributes to one MCU row. With steps 2, 1, 1 the memory holds Y0 Y1
    // Cb0 Cr0 Y2 Y3 Cb1 Cr1. If arrays and components don't match in number, each array
    // contributes one row at a time.
    std::vector<JDIMENSION> step(m_arrays.size(), 1);
    JDIMENSION mcuRows = 0;
    for (std::size_t i = 0; i < m_arrays.size(); ++i) {
        if (perComponent)
            step[i] = JDIMENSION(std::max(1, info.comp_info[i].v_samp_factor));
        m_arrays[i]->rowPointers.resize(m_arrays[i]->rows);
        mcuRows = std::max(mcuRows, (m_arrays[i]->rows + step[i] - 1) / step[i]);
    }
    auto *at = static_cast<JBLOCK *>(memory);
    for (JDIMENSION mcuRow = 0; mcuRow < mcuRows; ++mcuRow) {
        for (std::size_t i = 0; i < m_arrays.size(); ++i) {
            Array &array = *m_arrays[i];
            // The last MCU row may be partial, and an array with fewer MCU rows than the others
            // adds nothing once its rows are used up.
            const JDIMENSION end = std::min(array.rows, (mcuRow + 1) * step[i]);
            for (JDIMENSION row = mcuRow * step[i]; row < end; ++row) {
                array.rowPointers[row] = at;
                at += array.blocksPerRow;
            }
        }
    }

    if (m_mapped && MemoryPages::canMapIn()) {
        m_stopMapping.store(false);
        try {
            // Address and length are captured by value, so the stop flag is the only member the
            // thread reads. Relaxed loads suffice, as the flag guards no other data.
            m_mapper = std::thread([this, memory, total] {
                auto *bytes = static_cast<char *>(memory);
                for (std::size_t done = 0; done < total && !m_stopMapping.load(std::memory_order_relaxed);
                     done += MappingChunk)
                    MemoryPages::mapInWritable(bytes + done, std::min(MappingChunk, total - done));
            });
        } catch (const std::system_error &) {
            // No thread: the decoder faults the pages in itself.
        }
    }
}

// Can be called repeatedly, since the members are reset. m_overBudget is kept, so the reason for a
// stopped decode can still be read afterwards.
void JpegCoefficients::release()
{
    if (m_mapper.joinable()) {
        m_stopMapping.store(true);
        m_mapper.join();
    }
    if (m_memory) {
#ifdef Q_OS_LINUX
        if (m_mapped)
            munmap(m_memory, m_length);
#else
        std::free(m_memory);
#endif
    }
    m_memory = nullptr;
    m_length = 0;
    m_mapped = false;
    m_arrays.clear();
}
