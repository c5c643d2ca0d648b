#pragma once
#include <climits>
#include <functional>
#include <list>
#include <mutex>
#include <set>
#include <type_traits>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/CCRef.h"
#include "base/CCVector.h"

namespace cocos2d {

class Scheduler;

typedef std::function<void(float)> ccSchedulerFunc;

// One scheduled callback with an interval, a repeat count and an initial delay.
class Timer : public Ref {
protected:
    Timer();

public:
    float getInterval() const { return _interval; }
    void setInterval(float interval) { _interval = interval; }

    void setupTimerWithInterval(float seconds, unsigned int repeat, float delay);

    virtual void trigger() = 0;
    virtual void cancel() = 0;

    // Advances the timer by dt. The very first call only starts the clock.
    void update(float dt);

protected:
    Scheduler* _scheduler;
    float _elapsed;
    bool _runForever;
    bool _useDelay;
    unsigned int _timesExecuted;
    unsigned int _repeat;
    float _delay;
    float _interval;
};

class TimerTargetSelector : public Timer {
public:
    TimerTargetSelector();
    bool initWithSelector(Scheduler* scheduler, SEL_SCHEDULE selector, Ref* target, float seconds,
                          unsigned int repeat, float delay);
    SEL_SCHEDULE getSelector() const { return _selector; }
    void trigger() override;
    void cancel() override;

protected:
    Ref* _target;
    SEL_SCHEDULE _selector;
};

class TimerTargetCallback : public Timer {
public:
    TimerTargetCallback();
    bool initWithCallback(Scheduler* scheduler, const ccSchedulerFunc& callback, void* target,
                          const std::string& key, float seconds, unsigned int repeat, float delay);
    const ccSchedulerFunc& getCallback() const { return _callback; }
    const std::string& getKey() const { return _key; }
    void trigger() override;
    void cancel() override;

protected:
    void* _target;
    ccSchedulerFunc _callback;
    std::string _key;
};

// Per-frame updates (by priority) and timers, all driven by the director's frame. Targets are
// identified by pointer; the scheduler does not retain them, except Ref targets of selector timers.
class Scheduler : public Ref {
public:
    // The lowest priority, used by the engine's own system updates (the action manager).
    static const int PRIORITY_SYSTEM;
    static const int PRIORITY_NON_SYSTEM_MIN;

    Scheduler();
    virtual ~Scheduler();

    float getTimeScale() const { return _timeScale; }
    void setTimeScale(float timeScale) { _timeScale = timeScale; }

    // One frame: dt is multiplied by the time scale first.
    void update(float dt);

    void schedule(const ccSchedulerFunc& callback, void* target, float interval, unsigned int repeat, float delay,
                  bool paused, const std::string& key);
    void schedule(const ccSchedulerFunc& callback, void* target, float interval, bool paused,
                  const std::string& key);
    void schedule(SEL_SCHEDULE selector, Ref* target, float interval, unsigned int repeat, float delay,
                  bool paused);
    void schedule(SEL_SCHEDULE selector, Ref* target, float interval, bool paused);

    template <class T>
    void scheduleUpdate(T* target, int priority, bool paused)
    {
        // An engine object stays alive while its update runs, even when the update removes it
        // from the tree that held it.
        this->schedulePerFrame(
            [target](float dt) {
                if constexpr (std::is_base_of<Ref, T>::value) {
                    target->retain();
                    target->update(dt);
                    target->release();
                } else {
                    target->update(dt);
                }
            },
            target, priority, paused);
    }

    void unschedule(const std::string& key, void* target);
    void unschedule(SEL_SCHEDULE selector, Ref* target);
    void unscheduleUpdate(void* target);
    void unscheduleAllForTarget(void* target);
    // Everything except the system-priority updates.
    void unscheduleAll();
    void unscheduleAllWithMinPriority(int minPriority);

    bool isScheduled(const std::string& key, void* target);
    bool isScheduled(SEL_SCHEDULE selector, Ref* target);

    void pauseTarget(void* target);
    void resumeTarget(void* target);
    bool isTargetPaused(void* target);
    std::set<void*> pauseAllTargets();
    std::set<void*> pauseAllTargetsWithMinPriority(int minPriority);
    void resumeTargets(const std::set<void*>& targetsToResume);

    // Runs the function on the main thread at the end of the next scheduler update. Safe from any thread.
    void performFunctionInCocosThread(const std::function<void()>& function);

    // Script timers: the script engine receives a kScheduleEvent with the handler and the elapsed
    // time. Returns the entry id for unscheduleScriptEntry, which also frees the handler.
    unsigned int scheduleScriptFunc(unsigned int handler, float interval, bool paused);
    void unscheduleScriptEntry(unsigned int scheduleScriptEntryID);

    void schedulePerFrame(const ccSchedulerFunc& callback, void* target, int priority, bool paused);

protected:
    struct UpdateEntry {
        ccSchedulerFunc callback;
        void* target;
        int priority;
        bool paused;
        bool markedForDeletion;
    };
    typedef std::list<UpdateEntry*> UpdateList;
    struct UpdateHashEntry {
        UpdateList* list;
        UpdateList::iterator it;
        UpdateEntry* entry;
    };
    struct TimerTarget {
        void* target;
        std::vector<Timer*> timers;
        int timerIndex;
        Timer* currentTimer;
        bool currentTimerSalvaged;
        bool paused;
    };
    typedef std::list<TimerTarget*> TimerTargetList;
    struct ScriptEntry {
        unsigned int id;
        int handler;
        float interval;
        float elapsed;
        bool paused;
        bool markedForDeletion;
    };

    void removeUpdateEntry(void* target);
    void priorityIn(UpdateList& list, const ccSchedulerFunc& callback, void* target, int priority, bool paused);
    void appendIn(UpdateList& list, const ccSchedulerFunc& callback, void* target, bool paused);
    TimerTarget* findTimerTarget(void* target);
    TimerTarget* getOrCreateTimerTarget(void* target, bool paused);
    void removeTimerTarget(TimerTarget* element);
    void removeTimerAt(TimerTarget* element, size_t index);
    void runUpdateList(UpdateList& list, float dt);
    void purgeMarkedUpdates(UpdateList& list);
    void purgeScriptEntries();

    float _timeScale;

    UpdateList _updatesNegList;
    UpdateList _updates0List;
    UpdateList _updatesPosList;
    std::unordered_map<void*, UpdateHashEntry> _hashForUpdates;

    TimerTargetList _timerTargets;
    std::unordered_map<void*, TimerTargetList::iterator> _hashForTimers;
    TimerTarget* _currentTarget;
    bool _currentTargetSalvaged;
    bool _updateHashLocked;

    std::vector<ScriptEntry> _scriptHandlerEntries;
    unsigned int _nextScriptEntryId;

    std::vector<std::function<void()>> _functionsToPerform;
    std::mutex _performMutex;
};

} // namespace cocos2d
