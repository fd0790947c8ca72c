/*
 * Shares the items of one batch at a time between the calling thread and started threads that
 * sleep between batches. run() keeps the Batch on its own stack, points batch_ at it, raises
 * generation_ and wakes the threads. Caller and helpers then draw indexes from the same counter
 * under mutex_, which is released while an item's work runs. run() waits for pending_ to reach 0,
 * so no helper still uses the batch when it returns.
 */
#include "core/platform/work_pool.h"

#include <QThread>

#include <algorithm>
#include <system_error>

namespace mokuji {

Work_Pool::Work_Pool(int max_threads)
    : max_threads_(std::max(max_threads > 0 ? max_threads : QThread::idealThreadCount(), 1))
{}

Work_Pool::~Work_Pool()
{
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    for (std::thread &t : threads_)
        t.join();
}

int Work_Pool::threads_started() const
{
    const std::lock_guard<std::mutex> lock(mutex_);
    return int(threads_.size());
}

void Work_Pool::take(Batch &batch, std::unique_lock<std::mutex> &lock)
{
    while (batch.next < batch.count) {
        const size_t k = batch.next++;
        lock.unlock();
        (*batch.work)(k);
        lock.lock();
    }
}

void Work_Pool::serve(int index, unsigned long long seen)
{
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [&] { return stopping_ || generation_ != seen; });
        if (stopping_)
            return;
        seen = generation_;
        // Threads beyond the helper count go back to sleep without touching pending_: with helpers
        // = 2, indexes 0 and 1 work. One that wakes late may find batch_ already null.
        if (!batch_ || index >= batch_->helpers)
            continue;
        take(*batch_, lock);
        if (--pending_ == 0)
            done_.notify_one();
    }
}

void Work_Pool::run(size_t count, int threads, const std::function<void(size_t)> &work)
{
    if (count == 0)
        return;
    const int wanted = int(std::min<size_t>(count, size_t(std::clamp(threads, 1, max_threads_))));
    Batch batch;
    batch.work = &work;
    batch.count = count;
    std::unique_lock<std::mutex> lock(mutex_);
    try {
        while (int(threads_.size()) < wanted - 1) {
            // Started before the batch is told: it takes part in this one.
            const int index = int(threads_.size());
            // The new thread cannot pass the mutex until take() releases it, after generation_ has
            // risen. Given the later number, it would sleep through this batch and pending_ would
            // never reach 0.
            const unsigned long long before = generation_;
            threads_.emplace_back([this, index, before] { serve(index, before); });
        }
    } catch (const std::system_error &) {
        // Fewer threads than asked for: those started and this one do it all.
    }
    batch.helpers = std::min(wanted - 1, int(threads_.size()));
    if (batch.helpers > 0) {
        batch_ = &batch;
        pending_ = batch.helpers;
        ++generation_;
        wake_.notify_all();
    }
    take(batch, lock);
    done_.wait(lock, [&] { return pending_ == 0; });
    batch_ = nullptr;
}

} // namespace mokuji
