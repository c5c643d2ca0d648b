/*
 * Runs each frame's work in a fixed order: per-frame update entries from the negative, zero and
 * positive priority lists, then every timer of every unpaused target, then script timers, then
 * deferred deletions, then functions posted from other threads. Update entries live in three
 * std::lists and are found by target through _hashForUpdates, which stores list iterators. Timers
 * are grouped per target in TimerTarget records found through _hashForTimers. While update runs,
 * _updateHashLocked makes unscheduling only mark entries, and the salvage flags keep a running
 * timer or target alive until its callback returns, so callbacks may schedule and unschedule.
 */
#include "base/CCScheduler.h"

#include <algorithm>

#include "base/CCScriptSupport.h"
#include "base/ccMacros.h"

namespace cocos2d {

// This is INT_MIN, so a minimum priority of PRIORITY_SYSTEM matches every entry in the
// WithMinPriority calls.
const int Scheduler::PRIORITY_SYSTEM = INT_MIN;
const int Scheduler::PRIORITY_NON_SYSTEM_MIN = PRIORITY_SYSTEM + 1;

// ---------------------------------------------------------------- Timer

Timer::Timer()
    : _scheduler(nullptr), _elapsed(-1), _runForever(false), _useDelay(false), _timesExecuted(0), _repeat(0),
      _delay(0.0f), _interval(0.0f)
{
}

void Timer::setupTimerWithInterval(float seconds, unsigned int repeat, float delay)
{
    // Resetting _elapsed to -1 restarts the timer from scratch, and the next update also zeroes
    // the execution count.
    _elapsed = -1;
    _interval = seconds;
    _delay = delay;
    _useDelay = _delay > 0.0f;
    _repeat = repeat;
    _runForever = _repeat == CC_REPEAT_FOREVER;
}

void Timer::update(float dt)
{
    if (_elapsed == -1) {
        _elapsed = 0;
        _timesExecuted = 0;
        return;
    }
    // This path triggers with the accumulated time and resets to 0, dropping any overshoot. With
    // interval 0.5 and dt 0.2, _elapsed goes 0 (start), 0.2, 0.4, then 0.6, which triggers with
    // 0.6.
    if (_runForever && !_useDelay) {
        _elapsed += dt;
        if (_elapsed >= _interval) {
            trigger();
            _elapsed = 0;
        }
        return;
    }
    _elapsed += dt;
    if (_useDelay) {
        if (_elapsed >= _delay) {
            trigger();
            // The delay's overshoot is kept: a delay of 1.0 reached at 1.1 leaves 0.1 toward the
            // first interval. The ordinary interval path below resets to 0 instead.
            _elapsed = _elapsed - _delay;
            _timesExecuted += 1;
            _useDelay = false;
        }
    } else if (_elapsed >= _interval) {
        trigger();
        _elapsed = 0;
        _timesExecuted += 1;
    }
    // A repeat count of n means n + 1 calls in all.
    if (!_runForever && _timesExecuted > _repeat) {
        // cancel asks the scheduler to unschedule this timer while its own update is still
        // running. Inside Scheduler::update, the salvage in removeTimerAt keeps the timer alive
        // until this call returns.
        cancel();
    }
}

TimerTargetSelector::TimerTargetSelector() : _target(nullptr), _selector(nullptr) {}

bool TimerTargetSelector::initWithSelector(Scheduler* scheduler, SEL_SCHEDULE selector, Ref* target,
                                           float seconds, unsigned int repeat, float delay)
{
    _scheduler = scheduler;
    _target = target;
    _selector = selector;
    setupTimerWithInterval(seconds, repeat, delay);
    return true;
}

void TimerTargetSelector::trigger()
{
    // Passes the time accumulated since the last call, not the frame's dt.
    if (_target && _selector) {
        (_target->*_selector)(_elapsed);
    }
}

void TimerTargetSelector::cancel() { _scheduler->unschedule(_selector, _target); }

TimerTargetCallback::TimerTargetCallback() : _target(nullptr) {}

bool TimerTargetCallback::initWithCallback(Scheduler* scheduler, const ccSchedulerFunc& callback, void* target,
                                           const std::string& key, float seconds, unsigned int repeat, float delay)
{
    _scheduler = scheduler;
    _target = target;
    _callback = callback;
    _key = key;
    setupTimerWithInterval(seconds, repeat, delay);
    return true;
}

void TimerTargetCallback::trigger()
{
    if (_callback) {
        // Copy: the callback may unschedule this timer and destroy the stored function.
        ccSchedulerFunc callback = _callback;
        callback(_elapsed);
    }
}

void TimerTargetCallback::cancel() { _scheduler->unschedule(_key, _target); }

// ---------------------------------------------------------------- Scheduler

Scheduler::Scheduler()
    : _timeScale(1.0f), _currentTarget(nullptr), _currentTargetSalvaged(false), _updateHashLocked(false),
      _nextScriptEntryId(0)
{
}

Scheduler::~Scheduler()
{
    // Removes every timer, update entry and script entry, since every priority is at least
    // PRIORITY_SYSTEM.
    unscheduleAllWithMinPriority(PRIORITY_SYSTEM);
}

void Scheduler::schedule(const ccSchedulerFunc& callback, void* target, float interval, bool paused,
                         const std::string& key)
{
    schedule(callback, target, interval, CC_REPEAT_FOREVER, 0.0f, paused, key);
}

void Scheduler::schedule(const ccSchedulerFunc& callback, void* target, float interval, unsigned int repeat,
                         float delay, bool paused, const std::string& key)
{
    // Without a target or key the timer could never be found again by unschedule or isScheduled,
    // so it is refused.
    if (!target || key.empty()) {
        CCLOG("Scheduler::schedule: a callback needs a target and a key");
        return;
    }
    // The paused flag only applies when this call creates the target's record; an existing record
    // keeps its own state.
    TimerTarget* element = getOrCreateTimerTarget(target, paused);
    for (Timer* t : element->timers) {
        auto* timer = dynamic_cast<TimerTargetCallback*>(t);
        if (timer && key == timer->getKey()) {
            // Already scheduled: only the interval changes.
            timer->setInterval(interval);
            return;
        }
    }
    // The timer is created with a count of 1, which the TimerTarget owns. removeTimerAt,
    // unscheduleAllForTarget or removeTimerTarget releases it.
    auto* timer = new TimerTargetCallback();
    timer->initWithCallback(this, callback, target, key, interval, repeat, delay);
    element->timers.push_back(timer);
}

void Scheduler::schedule(SEL_SCHEDULE selector, Ref* target, float interval, bool paused)
{
    schedule(selector, target, interval, CC_REPEAT_FOREVER, 0.0f, paused);
}

void Scheduler::schedule(SEL_SCHEDULE selector, Ref* target, float interval, unsigned int repeat, float delay,
                         bool paused)
{
    if (!target || !selector) return;
    TimerTarget* element = getOrCreateTimerTarget(target, paused);
    for (Timer* t : element->timers) {
        auto* timer = dynamic_cast<TimerTargetSelector*>(t);
        if (timer && selector == timer->getSelector()) {
            timer->setInterval(interval);
            return;
        }
    }
    auto* timer = new TimerTargetSelector();
    timer->initWithSelector(this, selector, target, interval, repeat, delay);
    element->timers.push_back(timer);
}

Scheduler::TimerTarget* Scheduler::findTimerTarget(void* target)
{
    auto it = _hashForTimers.find(target);
    // The map holds an iterator into _timerTargets, and std::list iterators stay valid while other
    // records are added or removed.
    return it == _hashForTimers.end() ? nullptr : *it->second;
}

Scheduler::TimerTarget* Scheduler::getOrCreateTimerTarget(void* target, bool paused)
{
    TimerTarget* element = findTimerTarget(target);
    if (!element) {
        element = new TimerTarget{target, {}, 0, nullptr, false, paused};
        _timerTargets.push_back(element);
        _hashForTimers[target] = std::prev(_timerTargets.end());
    } else if (element->paused != paused) {
        CCLOG("Scheduler::schedule: the target's paused state differs; keeping the existing one");
    }
    return element;
}

void Scheduler::removeTimerTarget(TimerTarget* element)
{
    auto it = _hashForTimers.find(element->target);
    if (it == _hashForTimers.end()) return;
    // Erasing by the stored iterator avoids a search of the list. The record is deleted only after
    // its timers are released.
    _timerTargets.erase(it->second);
    _hashForTimers.erase(it);
    for (Timer* t : element->timers) t->release();
    delete element;
}

void Scheduler::removeTimerAt(TimerTarget* element, size_t index)
{
    Timer* timer = element->timers[index];
    // currentTimer is set only while Scheduler::update runs that timer. A timer that unschedules
    // itself, through cancel or its own callback, therefore gets an extra retain, which update
    // releases after the call returns.
    if (timer == element->currentTimer && !element->currentTimerSalvaged) {
        // The timer is running its callback right now: keep it alive until it returns.
        timer->retain();
        element->currentTimerSalvaged = true;
    }
    element->timers.erase(element->timers.begin() + index);
    // This keeps the update loop on the next timer. With timers [A, B, C] and B running at index
    // 1, removing A or B drops timerIndex to 0, and the loop's increment then lands on C at index
    // 1.
    if (element->timerIndex >= static_cast<int>(index)) {
        element->timerIndex--;
    }
    timer->release();
    if (element->timers.empty()) {
        // The record of the target being run is not freed here; update removes it after moving its
        // iterator past it.
        if (_currentTarget == element) {
            _currentTargetSalvaged = true;
        } else {
            removeTimerTarget(element);
        }
    }
}

void Scheduler::unschedule(const std::string& key, void* target)
{
    if (!target || key.empty()) return;
    TimerTarget* element = findTimerTarget(target);
    if (!element) return;
    // Only the first timer with this key is removed, and schedule never adds a second one.
    for (size_t i = 0; i < element->timers.size(); ++i) {
        auto* timer = dynamic_cast<TimerTargetCallback*>(element->timers[i]);
        if (timer && key == timer->getKey()) {
            removeTimerAt(element, i);
            return;
        }
    }
}

void Scheduler::unschedule(SEL_SCHEDULE selector, Ref* target)
{
    if (!target || !selector) return;
    TimerTarget* element = findTimerTarget(target);
    if (!element) return;
    for (size_t i = 0; i < element->timers.size(); ++i) {
        auto* timer = dynamic_cast<TimerTargetSelector*>(element->timers[i]);
        if (timer && selector == timer->getSelector()) {
            removeTimerAt(element, i);
            return;
        }
    }
}

bool Scheduler::isScheduled(const std::string& key, void* target)
{
    // A target without a timer record reports false, even when it has a per-frame update.
    TimerTarget* element = findTimerTarget(target);
    if (!element) return false;
    for (Timer* t : element->timers) {
        auto* timer = dynamic_cast<TimerTargetCallback*>(t);
        if (timer && key == timer->getKey()) return true;
    }
    return false;
}

bool Scheduler::isScheduled(SEL_SCHEDULE selector, Ref* target)
{
    TimerTarget* element = findTimerTarget(target);
    if (!element) return false;
    for (Timer* t : element->timers) {
        auto* timer = dynamic_cast<TimerTargetSelector*>(t);
        if (timer && selector == timer->getSelector()) return true;
    }
    return false;
}

void Scheduler::priorityIn(UpdateList& list, const ccSchedulerFunc& callback, void* target, int priority,
                           bool paused)
{
    auto* entry = new UpdateEntry{callback, target, priority, paused, false};
    // After every entry of the same priority: equal priorities run in order of arrival.
    auto pos = std::find_if(list.begin(), list.end(), [priority](UpdateEntry* e) { return priority < e->priority; });
    // The list iterator is stored in the hash so removal needs no search. With priorities [-5, -3,
    // -3, -1], a new -3 goes just before the -1.
    auto it = list.insert(pos, entry);
    _hashForUpdates[target] = UpdateHashEntry{&list, it, entry};
}

void Scheduler::appendIn(UpdateList& list, const ccSchedulerFunc& callback, void* target, bool paused)
{
    auto* entry = new UpdateEntry{callback, target, 0, paused, false};
    auto it = list.insert(list.end(), entry);
    _hashForUpdates[target] = UpdateHashEntry{&list, it, entry};
}

void Scheduler::schedulePerFrame(const ccSchedulerFunc& callback, void* target, int priority, bool paused)
{
    auto found = _hashForUpdates.find(target);
    if (found != _hashForUpdates.end()) {
        UpdateEntry* entry = found->second.entry;
        if (entry->priority == priority) {
            // Unscheduled earlier in this frame and scheduled again: keep the entry.
            entry->markedForDeletion = false;
            entry->callback = callback;
            entry->paused = paused;
            return;
        }
        // A new priority: the old entry goes (now, or at the end of the running update).
        if (_updateHashLocked) {
            // Clearing target and erasing the hash entry lets the new entry take the hash slot at
            // once. purgeMarkedUpdates frees the old entry later and, finding no target, leaves
            // the new hash entry alone.
            entry->markedForDeletion = true;
            entry->target = nullptr;
            _hashForUpdates.erase(found);
        } else {
            removeUpdateEntry(target);
        }
    }
    if (priority == 0) {
        appendIn(_updates0List, callback, target, paused);
    } else if (priority < 0) {
        priorityIn(_updatesNegList, callback, target, priority, paused);
    } else {
        priorityIn(_updatesPosList, callback, target, priority, paused);
    }
}

void Scheduler::removeUpdateEntry(void* target)
{
    auto found = _hashForUpdates.find(target);
    if (found == _hashForUpdates.end()) return;
    UpdateHashEntry h = found->second;
    _hashForUpdates.erase(found);
    // The stored list pointer and iterator erase the entry from whichever of the three lists holds
    // it.
    h.list->erase(h.it);
    delete h.entry;
}

void Scheduler::unscheduleUpdate(void* target)
{
    if (!target) return;
    auto found = _hashForUpdates.find(target);
    if (found == _hashForUpdates.end()) return;
    // While update runs, the entry stays in its list and in the hash, so the list iteration is not
    // disturbed. A later schedulePerFrame at the same priority can then revive it; otherwise
    // purgeMarkedUpdates frees it at the end of the frame.
    if (_updateHashLocked) {
        found->second.entry->markedForDeletion = true;
    } else {
        removeUpdateEntry(target);
    }
}

void Scheduler::unscheduleAllForTarget(void* target)
{
    if (!target) return;
    TimerTarget* element = findTimerTarget(target);
    if (element) {
        // This is the same salvage as in removeTimerAt, applied to whichever of this target's
        // timers is running.
        bool running = false;
        for (Timer* t : element->timers) {
            if (t == element->currentTimer) running = true;
        }
        if (running && !element->currentTimerSalvaged) {
            element->currentTimer->retain();
            element->currentTimerSalvaged = true;
        }
        // The vector is swapped out before any release, so the record is already empty by then. A
        // timerIndex of -1 makes the update loop's increment stop at index 0 of the empty vector.
        std::vector<Timer*> timers;
        timers.swap(element->timers);
        element->timerIndex = -1;
        for (Timer* t : timers) t->release();
        if (_currentTarget == element) {
            _currentTargetSalvaged = true;
        } else {
            removeTimerTarget(element);
        }
    }
    unscheduleUpdate(target);
}

// Everything goes, the action manager's system-priority update included.
void Scheduler::unscheduleAll() { unscheduleAllWithMinPriority(PRIORITY_SYSTEM); }

void Scheduler::unscheduleAllWithMinPriority(int minPriority)
{
    std::vector<void*> timerTargets;
    // Targets are gathered first because unscheduleAllForTarget erases records from _timerTargets.
    // Timers are removed for every target, whatever minPriority is.
    for (TimerTarget* t : _timerTargets) timerTargets.push_back(t->target);
    for (void* target : timerTargets) unscheduleAllForTarget(target);

    std::vector<void*> updateTargets;
    for (UpdateList* list : {&_updatesNegList, &_updates0List, &_updatesPosList}) {
        for (UpdateEntry* e : *list) {
            if (e->target && e->priority >= minPriority) updateTargets.push_back(e->target);
        }
    }
    for (void* target : updateTargets) unscheduleUpdate(target);

    for (auto& s : _scriptHandlerEntries) s.markedForDeletion = true;
    // While update runs, the script entries are only marked here and are purged at the end of the
    // frame.
    if (!_updateHashLocked) purgeScriptEntries();
}

void Scheduler::pauseTarget(void* target)
{
    if (!target) return;
    if (TimerTarget* element = findTimerTarget(target)) element->paused = true;
    auto found = _hashForUpdates.find(target);
    if (found != _hashForUpdates.end()) found->second.entry->paused = true;
}

void Scheduler::resumeTarget(void* target)
{
    if (!target) return;
    if (TimerTarget* element = findTimerTarget(target)) element->paused = false;
    auto found = _hashForUpdates.find(target);
    if (found != _hashForUpdates.end()) found->second.entry->paused = false;
}

bool Scheduler::isTargetPaused(void* target)
{
    // When a target has both a timer record and an update entry, the record's paused state wins.
    if (TimerTarget* element = findTimerTarget(target)) return element->paused;
    auto found = _hashForUpdates.find(target);
    if (found != _hashForUpdates.end()) return found->second.entry->paused;
    return false;
}

std::set<void*> Scheduler::pauseAllTargets() { return pauseAllTargetsWithMinPriority(PRIORITY_SYSTEM); }

std::set<void*> Scheduler::pauseAllTargetsWithMinPriority(int minPriority)
{
    std::set<void*> idsWithSelectors;
    // Every timer record is paused whatever minPriority is; only update entries are filtered by
    // priority. The returned targets are what resumeTargets expects.
    for (TimerTarget* element : _timerTargets) {
        element->paused = true;
        idsWithSelectors.insert(element->target);
    }
    for (UpdateList* list : {&_updatesNegList, &_updates0List, &_updatesPosList}) {
        for (UpdateEntry* e : *list) {
            if (e->target && e->priority >= minPriority) {
                e->paused = true;
                idsWithSelectors.insert(e->target);
            }
        }
    }
    return idsWithSelectors;
}

void Scheduler::resumeTargets(const std::set<void*>& targetsToResume)
{
    // resumeTarget resumes both the timer record and the update entry of each target.
    for (void* obj : targetsToResume) resumeTarget(obj);
}

void Scheduler::performFunctionInCocosThread(const std::function<void()>& function)
{
    // The function is appended under the lock, and update swaps the whole vector out under the
    // same lock.
    std::lock_guard<std::mutex> lock(_performMutex);
    _functionsToPerform.push_back(function);
}

unsigned int Scheduler::scheduleScriptFunc(unsigned int handler, float interval, bool paused)
{
    // An elapsed of -1 makes the first update only start the entry's clock, as with Timer. Ids
    // start at 1.
    ScriptEntry entry{++_nextScriptEntryId, static_cast<int>(handler), interval, -1.0f, paused, false};
    _scriptHandlerEntries.push_back(entry);
    return entry.id;
}

void Scheduler::unscheduleScriptEntry(unsigned int scheduleScriptEntryID)
{
    for (auto& s : _scriptHandlerEntries) {
        if (s.id == scheduleScriptEntryID) s.markedForDeletion = true;
    }
    if (!_updateHashLocked) purgeScriptEntries();
}

void Scheduler::purgeScriptEntries()
{
    std::vector<int> handlers;
    for (auto it = _scriptHandlerEntries.begin(); it != _scriptHandlerEntries.end();) {
        if (it->markedForDeletion) {
            handlers.push_back(it->handler);
            // Handlers are collected and passed to the script engine only after all marked entries
            // are erased. A handler of 0 is not passed on.
            it = _scriptHandlerEntries.erase(it);
        } else {
            ++it;
        }
    }
    ScriptEngineProtocol* engine = ScriptEngineManager::getInstance()->getScriptEngine();
    if (engine) {
        for (int h : handlers) {
            if (h) engine->removeScriptHandler(h);
        }
    }
}

void Scheduler::runUpdateList(UpdateList& list, float dt)
{
    // Entries are never erased while the hash is locked, so the iterator stays valid.
    for (auto it = list.begin(); it != list.end(); ++it) {
        UpdateEntry* entry = *it;
        if (!entry->paused && !entry->markedForDeletion) {
            // The callback is copied because schedulePerFrame may reassign entry->callback while
            // it runs.
            ccSchedulerFunc callback = entry->callback;
            callback(dt);
        }
    }
}

void Scheduler::purgeMarkedUpdates(UpdateList& list)
{
    for (auto it = list.begin(); it != list.end();) {
        UpdateEntry* entry = *it;
        if (entry->markedForDeletion) {
            if (entry->target) {
                auto found = _hashForUpdates.find(entry->target);
                // The hash slot is removed only if it still points at this entry, so the slot of a
                // replacement entry survives.
                if (found != _hashForUpdates.end() && found->second.entry == entry) _hashForUpdates.erase(found);
            }
            it = list.erase(it);
            delete entry;
        } else {
            ++it;
        }
    }
}

void Scheduler::update(float dt)
{
    // From here until the purges below, unschedule calls only mark update and script entries
    // instead of erasing them.
    _updateHashLocked = true;
    if (_timeScale != 1.0f) {
        dt *= _timeScale;
    }

    runUpdateList(_updatesNegList, dt);
    runUpdateList(_updates0List, dt);
    runUpdateList(_updatesPosList, dt);

    for (auto it = _timerTargets.begin(); it != _timerTargets.end();) {
        _currentTarget = *it;
        _currentTargetSalvaged = false;
        if (!_currentTarget->paused) {
            // Timers may be added or removed while they run; timerIndex follows removals.
            for (_currentTarget->timerIndex = 0;
                 _currentTarget->timerIndex < static_cast<int>(_currentTarget->timers.size());
                 ++_currentTarget->timerIndex) {
                _currentTarget->currentTimer = _currentTarget->timers[_currentTarget->timerIndex];
                _currentTarget->currentTimerSalvaged = false;
                _currentTarget->currentTimer->update(dt);
                // The timer was unscheduled while it ran. This drops the extra reference taken by
                // the salvage, which frees the timer unless something else retains it.
                if (_currentTarget->currentTimerSalvaged) {
                    _currentTarget->currentTimer->release();
                }
                _currentTarget->currentTimer = nullptr;
            }
        }
        // The iterator moves on before removeTimerTarget can erase the current node, which would
        // otherwise invalidate it.
        ++it;
        // A target emptied during its run but given a new timer in the same frame is kept.
        if (_currentTargetSalvaged && _currentTarget->timers.empty()) {
            removeTimerTarget(_currentTarget);
        }
    }
    _currentTarget = nullptr;

    // Script timers run newest first; one scheduled while these run waits for the next frame.
    for (size_t i = _scriptHandlerEntries.size(); i-- > 0;) {
        ScriptEntry& s = _scriptHandlerEntries[i];
        if (s.paused || s.markedForDeletion) continue;
        if (s.elapsed < 0) {
            s.elapsed = 0;
            continue;
        }
        s.elapsed += dt;
        if (s.elapsed >= s.interval) {
            // As with timers, the handler receives the time accumulated since its last call, and
            // any overshoot is dropped.
            float elapsed = s.elapsed;
            s.elapsed = 0;
            int handler = s.handler;
            if (ScriptEngineProtocol* engine = ScriptEngineManager::getInstance()->getScriptEngine()) {
                SchedulerScriptData data(handler, elapsed);
                ScriptEvent event(kScheduleEvent, &data);
                engine->sendEvent(&event);
            }
        }
    }
    purgeScriptEntries();

    // Deferred update removals are applied only after every list has run, while the hash is still
    // locked.
    purgeMarkedUpdates(_updatesNegList);
    purgeMarkedUpdates(_updates0List);
    purgeMarkedUpdates(_updatesPosList);
    _updateHashLocked = false;

    // Functions posted from other threads. Swap the queue out under the lock, so a function posted
    // while these run waits for the next frame.
    std::vector<std::function<void()>> temp;
    {
        std::lock_guard<std::mutex> lock(_performMutex);
        temp.swap(_functionsToPerform);
    }
    for (const auto& function : temp) {
        function();
    }
}

} // namespace cocos2d
