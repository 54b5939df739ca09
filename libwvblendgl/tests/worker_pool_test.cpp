// The CPU fusion's worker pool: sized from the cores this process may run on, not the machine's.
#include "worker_pool.h"

#include <gtest/gtest.h>

#include <sched.h>

using namespace wvblend;

namespace
{

TEST(WorkerPool, NeverWiderThanTheCoresTheProcessMayUse)
{
    cpu_set_t all;
    ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
    // Held to the first one or two of the allowed cores, as taskset -c 0,1 holds the program.
    for (int allowed : {1, 2}) {
        SCOPED_TRACE(allowed);
        cpu_set_t some;
        CPU_ZERO(&some);
        for (int cpu = 0, n = 0; cpu < CPU_SETSIZE && n < allowed; ++cpu)
            if (CPU_ISSET(cpu, &all)) {
                CPU_SET(cpu, &some);
                ++n;
            }
        ASSERT_EQ(sched_setaffinity(0, sizeof some, &some), 0);
        const int cores = CPU_COUNT(&some);
        EXPECT_LE(WorkerPool::defaultHelpers(), cores - 1);
        EXPECT_LE(WorkerPool(3).width(), cores);
        EXPECT_LE(WorkerPool(WorkerPool::defaultHelpers()).width(), cores);
    }
    ASSERT_EQ(sched_setaffinity(0, sizeof all, &all), 0);
}

} // namespace
