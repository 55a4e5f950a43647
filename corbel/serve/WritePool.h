#ifndef QV_CORBEL_SERVE_WRITEPOOL_H
#define QV_CORBEL_SERVE_WRITEPOOL_H

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace corbel {

// The threads on which the HTTP server's writes to clocks wait for the poller, so that the
// I/O thread never waits: a fixed number of threads and a bounded queue. Each task is told
// whether the pool is stopping when it starts, so that what was queued before a stop is
// answered at once instead of sent to a clock.
class WritePool {
  public:
    using Task = std::function<void(bool stopping)>;

    WritePool(std::size_t threads, std::size_t queued);
    ~WritePool();
    WritePool(const WritePool&) = delete;
    WritePool& operator=(const WritePool&) = delete;

    // False, and `task` dropped, when the queue is full or the pool stopping.
    bool submit(Task task);
    // From now on tasks start with stopping = true, and no new one is taken.
    void beginStop();
    // Runs what is queued, then ends the threads.
    void join();

  private:
    void work();

    const std::size_t capacity_;
    std::mutex lock_;
    std::condition_variable ready_;
    std::deque<Task> tasks_;  // guarded by lock_
    bool stopping_ = false;   // guarded by lock_
    std::vector<std::thread> threads_;
};

}  // namespace corbel

#endif
