#pragma once

// Paces frames on a grid of whole frame periods: each frame's deadline is the previous one plus
// one period, so the rate does not drift with decoding time. restart() drops the grid (after a
// pause or a seek), so no burst of catch-up frames follows.

#include <cstdint>

class FramePacer
{
public:
    explicit FramePacer(int64_t periodUs = 0) : m_period(periodUs) {}

    void setPeriod(int64_t periodUs) { m_period = periodUs; }
    int64_t period() const { return m_period; }
    void restart() { m_deadline = -1; }

    // How long to sleep at time now (microseconds of a monotonic clock) before showing the next
    // frame; advances the grid by one period.
    int64_t next(int64_t now)
    {
        if (m_deadline < 0)
            m_deadline = now + m_period;
        const int64_t wait = m_deadline > now ? m_deadline - now : 0;
        m_deadline += m_period;
        return wait;
    }

private:
    int64_t m_period;
    int64_t m_deadline = -1;
};
