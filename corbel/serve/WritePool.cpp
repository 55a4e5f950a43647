/*
 * Runs tasks on a fixed set of threads. submit appends under lock_ and wakes one worker; work()
 * takes tasks front first and passes each the stopping flag as it stood when the task was taken.
 * beginStop sets stopping_, and join, which the destructor also runs, waits for workers that leave
 * only once the queue is empty.
 */
#include "corbel/serve/WritePool.h"

namespace corbel {

// The threads start in the body, once every member they touch exists.
WritePool::WritePool(std::size_t threads, std::size_t queued) : capacity_(queued) {
    for (std::size_t i = 0; i < threads; ++i) {
        threads_.emplace_back([this] { work(); });
    }
}

WritePool::~WritePool() {
    join();
}

bool WritePool::submit(Task task) {
    const std::lock_guard guard(lock_);
    // A full queue refuses the task; with `queued` 0, every submit fails.
    if (stopping_ || tasks_.size() >= capacity_) {
        return false;
    }
    tasks_.push_back(std::move(task));
    ready_.notify_one();
    return true;
}

void WritePool::beginStop() {
    {
        const std::lock_guard guard(lock_);
        stopping_ = true;
    }
    ready_.notify_all();
}

void WritePool::join() {
    beginStop();
    for (std::thread& thread : threads_) {
        // Because of this check, a second join, such as the destructor's after an explicit join,
        // does nothing.
        if (thread.joinable()) {
            thread.join();
        }
    }
}

void WritePool::work() {
    for (;;) {
        Task task;
        bool stopping = false;
        {
            std::unique_lock guard(lock_);
            ready_.wait(guard, [this] { return stopping_ || !tasks_.empty(); });
            if (tasks_.empty()) {
                return;  // stopping, and nothing left
            }
            task = std::move(tasks_.front());
            tasks_.pop_front();
            // Read under the lock together with the pop, so a task can never start with stopping
            // false after the stop emptied the queue.
            stopping = stopping_;
        }
        task(stopping);
    }
}

}  // namespace corbel
