// The pool of screen objects by name.
#include "round/ObjectPool.h"

#include "engine/core/Runtime.h"
#include "engine/core/Scheduler.h"

namespace Zembrin {

ObjectPool::~ObjectPool() {
    // Delayed releases capture this pool and are registered with it as their owner, so they must
    // be stopped before its lists go. TryGet allows for a runtime that is already gone.
    if (Engine::Runtime* runtime = Engine::Runtime::TryGet()) {
        runtime->GetScheduler().KillOwner(this);
    }
}

void ObjectPool::SetPrefab(const std::string& name, Engine::NodeHandle prefab) {
    // The whole entry is replaced, so a node and a prototype are never both set and the latest
    // call wins. Idle copies of the earlier template stay in the pool.
    objsPrefab[name] = Prefab{std::move(prefab), nullptr};
}

void ObjectPool::SetPrefab(const std::string& name, std::shared_ptr<const Engine::Node> prototype) {
    objsPrefab[name] = Prefab{{}, std::move(prototype)};
}

Engine::Node* ObjectPool::GetObj(std::string_view name, Engine::Node* newparent) {
    auto idle = objsPool.find(name);
    while (idle != objsPool.end() && !idle->second.empty()) {
        // Taken from the front while releases append at the back, so the object idle longest is
        // reused first.
        Engine::NodeHandle handle = idle->second.front();
        idle->second.erase(idle->second.begin());
        Engine::Node* obj = handle.Get();
        if (obj && !obj->IsDestroyed()) {
            obj->SetActive(true);
            if (newparent) {
                obj->SetParent(newparent, false);
            }
            return obj;
        }
        break; // destroyed meanwhile: a new one is made below
    }
    auto prefab = objsPrefab.find(name);
    // A copy needs a parent to own it, so without one only an idle object can be returned.
    if (prefab == objsPrefab.end() || !newparent) {
        return nullptr;
    }
    const Engine::Node* source = prefab->second.prototype ? prefab->second.prototype.get() : prefab->second.node.Get();
    if (!source || source->IsDestroyed()) {
        return nullptr;
    }
    std::unique_ptr<Engine::Node> copy = source->Clone();
    copy->SetActive(true);
    return newparent->AddChild(std::move(copy));
}

std::vector<Engine::NodeHandle>& ObjectPool::Idle(std::string_view name) {
    // The map compares string views directly; a key string is built only when the name is new.
    if (auto found = objsPool.find(name); found != objsPool.end()) {
        return found->second;
    }
    return objsPool.emplace(std::string(name), std::vector<Engine::NodeHandle>{}).first->second;
}

void ObjectPool::ReleaseObj(std::string_view name, Engine::Node* obj, float delay) {
    // The idle list exists from the first release on; a map's entries stay where they are, so a delayed release
    // can hold on to it.
    std::vector<Engine::NodeHandle>* idle = &Idle(name);
    if (!obj) {
        return;
    }
    const auto release = [idle](Engine::NodeHandle handle) {
        if (Engine::Node* node = handle.Get()) {
            node->SetActive(false);
            idle->push_back(std::move(handle));
        }
    };
    if (delay <= 0.0f) {
        release(obj->Handle());
        return;
    }
    // Slots are indexes because pending_ may move its elements as it grows. With three slots in
    // use the next release gets slot 3; once slot 1 has run, the following release takes 1 and the
    // vector stays at four.
    size_t slot = pending_.size();
    if (freeSlots_.empty()) {
        pending_.emplace_back();
    } else {
        slot = freeSlots_.back();
        freeSlots_.pop_back();
    }
    pending_[slot] = PendingRelease{idle, obj->Handle()};
    Engine::Runtime::Get().GetScheduler().DelayedCall(
        delay,
        [this, slot] {
            // The entry is moved out and its slot freed before the node is touched, so a release
            // started while hiding it could reuse the slot without disturbing this one.
            PendingRelease waiting = std::move(pending_[slot]);
            pending_[slot] = PendingRelease{};
            freeSlots_.push_back(slot);
            if (Engine::Node* node = waiting.handle.Get()) {
                node->SetActive(false);
                waiting.idle->push_back(std::move(waiting.handle));
            }
        },
        this);
}

void ObjectPool::Prewarm(std::string_view name, Engine::Node* parent, size_t count) {
    auto prefab = objsPrefab.find(name);
    if (prefab == objsPrefab.end() || !parent) {
        return;
    }
    const Engine::Node* source = prefab->second.prototype ? prefab->second.prototype.get() : prefab->second.node.Get();
    if (!source || source->IsDestroyed()) {
        return;
    }
    std::vector<Engine::NodeHandle>& idle = Idle(name);
    // Copies destroyed with their parent are forgotten first, so the count is of copies that can be handed out.
    std::erase_if(idle, [](const Engine::NodeHandle& handle) {
        const Engine::Node* node = handle.Get();
        return !node || node->IsDestroyed();
    });
    idle.reserve(count);
    // Tops up rather than adds: with 3 live idle copies and a count of 5, two are made; with 5 or
    // more, none.
    while (idle.size() < count) {
        Engine::Node* copy = parent->AddChild(source->Clone());
        copy->SetActive(false);
        idle.push_back(copy->Handle());
    }
}

size_t ObjectPool::IdleCount(std::string_view name) const {
    auto idle = objsPool.find(name);
    // Counts handles, including those of nodes destroyed since they were released, until GetObj or
    // Prewarm drops them.
    return idle == objsPool.end() ? 0 : idle->second.size();
}

} // namespace Zembrin
