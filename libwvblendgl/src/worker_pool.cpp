#include "worker_pool.h"

#include <algorithm>

namespace wvblend
{

int WorkerPool::defaultHelpers()
{
    const int cores = static_cast<int>(std::thread::hardware_concurrency());
    return std::clamp(cores - 1, 0, 3);
}

WorkerPool::WorkerPool(int helpers)
{
    const int cores = std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
    helpers = std::clamp(helpers, 0, cores - 1);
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
