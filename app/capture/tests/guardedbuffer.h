#pragma once

#include <cstddef>
#include <cstdint>
#include <sys/mman.h>
#include <unistd.h>

// Bytes that end exactly where an unreadable page begins: a read past them faults at once, in any
// build (the sanitizers do not see reads inside FFmpeg's own code).
class GuardedBuffer
{
public:
    explicit GuardedBuffer(size_t size) : m_size(size)
    {
        const size_t page = size_t(sysconf(_SC_PAGESIZE));
        m_mapped = (size + page - 1) / page * page + page;
        void *p = mmap(nullptr, m_mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p == MAP_FAILED)
            return;
        m_base = static_cast<uint8_t *>(p);
        if (mprotect(m_base + m_mapped - page, page, PROT_NONE) != 0) {
            munmap(m_base, m_mapped);
            m_base = nullptr;
        }
    }
    ~GuardedBuffer()
    {
        if (m_base)
            munmap(m_base, m_mapped);
    }
    GuardedBuffer(const GuardedBuffer &) = delete;
    GuardedBuffer &operator=(const GuardedBuffer &) = delete;
    uint8_t *data() { return m_base ? m_base + m_mapped - size_t(sysconf(_SC_PAGESIZE)) - m_size : nullptr; }

private:
    size_t m_size;
    size_t m_mapped = 0;
    uint8_t *m_base = nullptr;
};
