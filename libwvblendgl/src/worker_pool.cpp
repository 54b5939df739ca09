#include "worker_pool.h"

#include <algorithm>

#include <sched.h>

namespace wvblend
{

int WorkerPool::usableCores()
{
    // The cores this thread may run on (taskset, cgroup cpusets), which new threads inherit; the
    // machine's count only when the mask cannot be read.
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0)
        return std::max(1, CPU_COUNT(&set));
    return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}

int WorkerPool::defaultHelpers()
{
    return std::clamp(usableCores() - 1, 0, 3);
}

WorkerPool::WorkerPool(int helpers)
{
    helpers = std::clamp(helpers, 0, usableCores() - 1);
    threads_.reserve(static_cast<std::size_t>(helpers));
    for (int i = 0; i < helpers; ++i)
        threads_.emplace_back([this] { loop(); });
}

WorkerPool::~WorkerPool()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    for (auto &t : threads_)
        t.join();
}

void WorkerPool::drain()
{
    std::unique_lock<std::mutex> lock(mutex_);
    while (next_ < count_) {
        const int i = next_++;
        const std::function<void(int)> *job = job_;
        lock.unlock();
        (*job)(i);
        lock.lock();
        if (--pending_ == 0)
            done_.notify_all();
    }
}

void WorkerPool::loop()
{
    unsigned seen = 0;
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [&] { return stop_ || (generation_ != seen && next_ < count_); });
            if (stop_)
                return;
            seen = generation_;
        }
        drain();
    }
}

void WorkerPool::run(int count, const std::function<void(int)> &job)
{
    if (count <= 0)
        return;
    if (threads_.empty() || count == 1) {
        for (int i = 0; i < count; ++i)
            job(i);
        return;
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        job_ = &job;
        count_ = count;
        next_ = 0;
        pending_ = count;
        ++generation_;
    }
    wake_.notify_all();
    drain();
    std::unique_lock<std::mutex> lock(mutex_);
    done_.wait(lock, [&] { return pending_ == 0; });
    job_ = nullptr;
    count_ = 0;
}

} // namespace wvblend
