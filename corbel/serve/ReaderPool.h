#ifndef QV_CORBEL_SERVE_READERPOOL_H
#define QV_CORBEL_SERVE_READERPOOL_H

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace corbel {

// A fixed number of threads that run the jobs given to them, oldest first: the poller's
// reads and writes of clocks, each of which may wait for the network.
class ReaderPool {
  public:
    explicit ReaderPool(std::size_t threads);
    ~ReaderPool();
    ReaderPool(const ReaderPool&) = delete;
    ReaderPool& operator=(const ReaderPool&) = delete;

    // False once stopping: the job is not run.
    bool submit(std::function<void()> job);
    // Waits for the jobs under way to end; the jobs not yet started are dropped, unrun.
    void stop();

  private:
    void work();

    std::mutex lock_;
    std::condition_variable ready_;
    std::deque<std::function<void()>> jobs_;  // guarded by lock_
    bool stopping_ = false;                   // guarded by lock_
    std::vector<std::thread> threads_;
};

}  // namespace corbel

#endif
