// The pool of screen objects by name.
#include "round/ObjectPool.h"

#include "engine/core/Runtime.h"
#include "engine/core/Scheduler.h"

namespace Zembrin {

ObjectPool::~ObjectPool() {
    if (Engine::Runtime* runtime = Engine::Runtime::TryGet()) {
        runtime->GetScheduler().KillOwner(this);
    }
}

void ObjectPool::SetPrefab(const std::string& name, Engine::NodeHandle prefab) {
    objsPrefab[name] = Prefab{std::move(prefab), nullptr};
}

void ObjectPool::SetPrefab(const std::string& name, std::shared_ptr<const Engine::Node> prototype) {
    objsPrefab[name] = Prefab{{}, std::move(prototype)};
}

Engine::Node* ObjectPool::GetObj(const std::string& name, Engine::Node* newparent) {
    auto idle = objsPool.find(name);
    while (idle != objsPool.end() && !idle->second.empty()) {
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

void ObjectPool::ReleaseObj(const std::string& name, Engine::Node* obj, float delay) {
    objsPool[name]; // the idle list exists from the first release on
    if (!obj) {
        return;
    }
    Engine::NodeHandle handle = obj->Handle();
    auto release = [this, name, handle] {
        if (Engine::Node* node = handle.Get()) {
            node->SetActive(false);
            objsPool[name].push_back(handle);
        }
    };
    if (delay <= 0.0f) {
        release();
        return;
    }
    Engine::Runtime::Get().GetScheduler().DelayedCall(delay, release, this);
}

size_t ObjectPool::IdleCount(const std::string& name) const {
    auto idle = objsPool.find(name);
    return idle == objsPool.end() ? 0 : idle->second.size();
}

} // namespace Zembrin
