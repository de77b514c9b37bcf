#pragma once
// The process's file size limit lowered for a while (RLIMIT_FSIZE): a write past it fails
// with EFBIG ("File too large"), as one on a full disk fails with ENOSPC. The process does
// not install SIGXFSZ's handler here: it must already ignore the signal, or the kernel ends it.

#include <sys/resource.h>

namespace tolven::test {

class FileSizeLimit
{
public:
    FileSizeLimit() : m_ready(::getrlimit(RLIMIT_FSIZE, &m_saved) == 0) {}
    ~FileSizeLimit() { lift(); }
    bool ready() const { return m_ready; }

    // Files may grow to `bytes` from now on.
    bool lower(rlim_t bytes)
    {
        rlimit limit = m_saved;
        limit.rlim_cur = bytes;
        m_lowered = m_ready && ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
        return m_lowered;
    }
    void lift()
    {
        if (m_lowered)
            ::setrlimit(RLIMIT_FSIZE, &m_saved);
        m_lowered = false;
    }

private:
    rlimit m_saved{};
    bool m_ready = false;
    bool m_lowered = false;
};

} // namespace tolven::test
