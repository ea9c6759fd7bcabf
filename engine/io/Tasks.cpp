/*
 * Runs jobs on worker threads and brings their results back to the main thread. A worker takes a
 * job from the pool's queue and runs it; the finished task is then posted to a second queue, which
 * DeliverCompleted empties by running the task's continuations. Each posted item carries a
 * generation number, which a world reset raises so that older results are dropped. The two queues
 * have separate mutexes, and neither is held while a job or callback runs.
 */
#include "engine/io/Tasks.h"

#include <algorithm>
#include <atomic>
#include <deque>
#include <thread>

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine {

namespace detail {

// The flag changes under the mutex so a waiter cannot miss the notification between its check and
// its sleep. The lock also makes the value or error, written before this call, visible to the
// thread that wakes.
void TaskCore::MarkFinished() {
    {
        std::lock_guard lock(mutex);
        finished = true;
    }
    finishedCv.notify_all();
}

void TaskCore::WaitFinished() {
    std::unique_lock lock(mutex);
    finishedCv.wait(lock, [this] { return finished; });
}

namespace {
void RunGuarded(const std::function<void()>& fn) {
    try {
        fn();
    } catch (const std::exception& e) {
        Log::Error("Task callback failed: {}", e.what());
    } catch (...) {
        Log::Error("Task callback failed with an unknown exception");
    }
}
}  // namespace

void TaskCore::Deliver() {
    // Set first, so a continuation that adds another to this task runs it at once instead of
    // storing it in a list that is not run again.
    delivered = true;
    auto waiting = std::move(continuations);
    continuations.clear();
    for (auto& fn : waiting) RunGuarded(fn);
}

void TaskCore::AddContinuation(std::function<void()> fn) {
    if (delivered)
        RunGuarded(fn);
    else
        continuations.push_back(std::move(fn));
}

void LogTaskError(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        Log::Error("Task failed: {}", e.what());
    } catch (...) {
        Log::Error("Task failed with an unknown exception");
    }
}

}  // namespace detail

namespace {

struct MainItem {
    unsigned long generation;
    std::function<void()> fn;
};

class Pool {
public:
    ~Pool() { Shutdown(); }

    void Enqueue(std::function<void()> job) {
        {
            std::lock_guard lock(_mutex);
            // Threads start with the first job, and again with the first one after Shutdown has
            // emptied the list.
            if (_threads.empty()) Start();
            _jobs.push_back(std::move(job));
        }
        _workCv.notify_one();
    }

    void WaitAll() {
        std::unique_lock lock(_mutex);
        // An empty queue is not enough: a job already taken counts in _busy until it ends.
        _idleCv.wait(lock, [this] { return _jobs.empty() && _busy == 0; });
    }

    void Shutdown() {
        WaitAll();
        std::vector<std::thread> threads;
        {
            std::lock_guard lock(_mutex);
            _stop = true;
            // Moved out so the joins happen without _mutex, which each worker needs to leave Loop.
            threads = std::move(_threads);
            _threads.clear();
        }
        _workCv.notify_all();
        for (auto& t : threads) t.join();
        std::lock_guard lock(_mutex);
        // Cleared only after the joins; left set, it would make workers started later exit
        // whenever the queue is empty.
        _stop = false;
    }

    std::size_t WorkerCount() {
        std::lock_guard lock(_mutex);
        return _threads.size();
    }

    // Main-thread side.
    std::atomic<unsigned long> generation{0};
    std::mutex mainMutex;
    std::vector<MainItem> mainQueue;

private:
    // Called with _mutex held.
    void Start() {
        unsigned hw = std::thread::hardware_concurrency();
        // Leaves a hardware thread for the main thread, within 2 to 4 workers: 4 give 3, 16 give
        // 4, and 1 or an unknown count (0) gives 2.
        std::size_t count = std::clamp<std::size_t>(hw > 1 ? hw - 1 : 2, 2, 4);
        for (std::size_t i = 0; i < count; ++i) _threads.emplace_back([this] { Loop(); });
    }

    void Loop() {
        std::unique_lock lock(_mutex);
        for (;;) {
            _workCv.wait(lock, [this] { return _stop || !_jobs.empty(); });
            if (_jobs.empty()) return;  // stopping, and nothing left to do
            auto job = std::move(_jobs.front());
            _jobs.pop_front();
            ++_busy;
            lock.unlock();
            try {
                job();
            } catch (...) {
                Log::Error("A worker job threw outside its task");
            }
            job = nullptr;  // release what the job holds before reporting idle
            lock.lock();
            --_busy;
            if (_jobs.empty() && _busy == 0) _idleCv.notify_all();
        }
    }

    std::mutex _mutex;
    std::condition_variable _workCv, _idleCv;
    std::deque<std::function<void()>> _jobs;
    std::vector<std::thread> _threads;
    std::size_t _busy = 0;
    bool _stop = false;
};

Pool& ThePool() {
    static Pool pool;
    return pool;
}

void Post(std::function<void()> fn, unsigned long generation) {
    Pool& p = ThePool();
    std::lock_guard lock(p.mainMutex);
    // Checked under the mutex OnWorldReset holds while raising the number, so a late worker cannot
    // add a stale result to the queue just cleared.
    if (generation != p.generation.load()) return;
    p.mainQueue.push_back({generation, std::move(fn)});
}

void OnWorldReset() {
    Pool& p = ThePool();
    // Declared outside the locked block so the dropped callbacks are destroyed after the mutex is
    // released; a destructor that posted again would otherwise deadlock.
    std::vector<MainItem> dropped;
    {
        std::lock_guard lock(p.mainMutex);
        ++p.generation;
        dropped = std::move(p.mainQueue);
        p.mainQueue.clear();
    }
}

bool g_installed = false;

}  // namespace

void Tasks::Install() {
    if (g_installed) return;
    g_installed = true;
    ThePool();  // constructed before anything that may outlive it at exit
    World::Get().AddSystem(World::Phase::BeforeUpdate, &Tasks::DeliverCompleted, &OnWorldReset);
}

void Tasks::RunOnMainThread(std::function<void()> fn) {
    if (!fn) return;
    Post(std::move(fn), Generation());
}

void Tasks::DeliverCompleted() {
    Pool& p = ThePool();
    std::vector<MainItem> ready;
    {
        std::lock_guard lock(p.mainMutex);
        // Callbacks posted while these run land in the emptied queue and wait for the next call,
        // so one that reposts itself cannot keep this loop going.
        ready.swap(p.mainQueue);
    }
    for (auto& item : ready) {
        // A callback may reset the world; what was queued before that must not run after it.
        if (item.generation != p.generation.load()) break;
        try {
            item.fn();
        } catch (const std::exception& e) {
            Log::Error("Main-thread callback failed: {}", e.what());
        } catch (...) {
            Log::Error("Main-thread callback failed with an unknown exception");
        }
    }
}

void Tasks::WaitAll() {
    ThePool().WaitAll();
}
void Tasks::Shutdown() {
    ThePool().Shutdown();
}
std::size_t Tasks::WorkerCount() {
    return ThePool().WorkerCount();
}
void Tasks::Enqueue(std::function<void()> job) {
    ThePool().Enqueue(std::move(job));
}
unsigned long Tasks::Generation() {
    return ThePool().generation.load();
}

void Tasks::PostCompletion(std::shared_ptr<detail::TaskCore> core, unsigned long generation) {
    Post([core = std::move(core)] { core->Deliver(); }, generation);
}

// A null error, or one not derived from std::exception, gives the fallback text.
std::string TaskErrorMessage(std::exception_ptr error) {
    try {
        if (error) std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
    }
    return "unknown failure";
}

}  // namespace engine
