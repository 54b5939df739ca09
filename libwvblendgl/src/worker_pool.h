#pragma once
// A few threads that run the bands of one frame beside the calling thread. Idle threads wait on a
// condition variable; the caller blocks until every band of its batch is done.

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace wvblend
{

class WorkerPool
{
public:
    // helpers: threads besides the caller; held to the cores this process may use minus one.
    explicit WorkerPool(int helpers);
    ~WorkerPool();
    WorkerPool(const WorkerPool &) = delete;
    WorkerPool &operator=(const WorkerPool &) = delete;

    // Threads that take part in run(), the caller included.
    int width() const { return static_cast<int>(threads_.size()) + 1; }
    // Calls job(i) for every i below count, spread over the pool and the caller; returns when all
    // have returned. Not reentrant.
    void run(int count, const std::function<void(int)> &job);

    // A sensible number of helpers for this process: at most three, never more than cores - 1.
    static int defaultHelpers();
    // The cores the calling thread may run on (its affinity mask), at least one.
    static int usableCores();

private:
    void loop();
    void drain(); // takes jobs of the current batch until none is left

    // Guarded by mutex_: the batch, its next job, the jobs still running and the stop flag.
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable done_;
    const std::function<void(int)> *job_ = nullptr;
    int count_ = 0;
    int next_ = 0;
    int pending_ = 0;
    unsigned generation_ = 0;
    bool stop_ = false;
    std::vector<std::thread> threads_;
};

} // namespace wvblend
