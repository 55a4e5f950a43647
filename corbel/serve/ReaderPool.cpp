/*
 * Runs submitted jobs on a fixed set of threads, oldest first: submit queues a job under lock_ and
 * wakes one worker, and each worker takes the front job and runs it. Stop clears the queue, then
 * joins every thread, so only the jobs already taken are finished.
 */
#include "corbel/serve/ReaderPool.h"

namespace corbel {

ReaderPool::ReaderPool(std::size_t threads) {
    threads_.reserve(threads);
    for (std::size_t i = 0; i < threads; ++i) {
        threads_.emplace_back([this] { work(); });
    }
}

ReaderPool::~ReaderPool() {
    stop();
}

bool ReaderPool::submit(std::function<void()> job) {
    {
        const std::lock_guard guard(lock_);
        if (stopping_) {
            return false;
        }
        jobs_.push_back(std::move(job));
    }
    ready_.notify_one();
    return true;
}

void ReaderPool::stop() {
    {
        const std::lock_guard guard(lock_);
        stopping_ = true;
        jobs_.clear();
    }
    ready_.notify_all();
    for (std::thread& thread : threads_) {
        if (thread.joinable()) {
            thread.join();
        }
    }
}

void ReaderPool::work() {
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock guard(lock_);
            ready_.wait(guard, [this] { return stopping_ || !jobs_.empty(); });
            if (stopping_) {
                return;
            }
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        // Run outside the lock, so a job that waits on the network holds only its own thread while
        // the others keep taking jobs.
        job();
    }
}

}  // namespace corbel
