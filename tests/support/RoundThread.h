#pragma once
// A thread that runs one round of a job each time the caller asks, and waits otherwise: the caller steps it like a
// host steps its audio thread.
#include <atomic>
#include <functional>
#include <thread>

namespace oxnel::test
{
/** Runs job (round) on a thread of its own, one round per RunRound, while the calling thread waits for it; the
    round's result is handed back. Between rounds the thread only spins on atomics: it allocates nothing and takes
    no lock, so it can stand for a watched audio thread. */
template <typename Result>
class RoundThread
{
public:
    explicit RoundThread (std::function<Result (int round)> job)
        : thread ([this, job = std::move (job)]
          {
              for (int round = 0;; ++round)
              {
                  while (go.load() == round)
                      std::this_thread::yield();
                  if (stop.load())
                      return;
                  result = job (round);
                  done.store (round + 1);
              }
          })
    {
    }

    ~RoundThread()
    {
        stop = true;
        go.fetch_add (1);
        thread.join();
    }

    /** Runs one round and returns its result once it has finished. */
    Result RunRound()
    {
        const int round = go.load();
        go.store (round + 1);
        while (done.load() != round + 1)
            std::this_thread::yield();
        return result;
    }

private:
    std::atomic<int> go { 0 }, done { 0 };
    std::atomic<bool> stop { false };
    Result result {};
    std::thread thread;
};
} // namespace oxnel::test
