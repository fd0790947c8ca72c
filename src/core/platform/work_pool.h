// The threads one run of a program keeps for all its work: started as the
// work first asks for them, up to a bound, reused by every later batch and
// ended with the pool. QtCore only.
#pragma once

#include <QtGlobal>

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace mokuji {

class Work_Pool {
public:
    // At most `max_threads` threads work at once, the caller's included
    // (0: as many as the process may use, QThread::idealThreadCount()).
    explicit Work_Pool(int max_threads = 0);
    ~Work_Pool();
    Work_Pool(const Work_Pool &) = delete;
    Work_Pool &operator=(const Work_Pool &) = delete;

    // Calls work(k) once for every k < count and returns when all are done.
    // Each thread takes the next item left, so one large item does not hold
    // up the rest. At most `threads` threads take part (the caller's too,
    // and never more than the pool's bound or the items); threads are
    // started only when a batch needs more than have been. `work` must not
    // throw. Batches run one at a time: run() is called from one thread.
    void run(size_t count, int threads, const std::function<void(size_t)> &work);

    // The bound given, resolved (at least 1).
    int max_threads() const { return max_threads_; }
    // The threads started so far, besides the callers'.
    int threads_started() const;

private:
    struct Batch {
        const std::function<void(size_t)> *work = nullptr;
        size_t count = 0;
        size_t next = 0; // under the pool's mutex
        int helpers = 0; // started threads that take part
    };

    void serve(int index, unsigned long long seen);
    void take(Batch &batch, std::unique_lock<std::mutex> &lock);

    int max_threads_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable done_;
    std::vector<std::thread> threads_;
    Batch *batch_ = nullptr;
    unsigned long long generation_ = 0; // one more for each batch
    int pending_ = 0;                   // helpers of the batch not yet through it
    bool stopping_ = false;
};

} // namespace mokuji
