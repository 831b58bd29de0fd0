// A small pool of screen objects by name (balls, prize icons, effects, reward flights): an object released to
// the pool is hidden and handed out again by the next request of the same name, instead of a new copy. Objects
// are held by weak handles, so one destroyed with its panel is simply forgotten.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Node.h"

namespace Zembrin {

class ObjectPool {
public:
    ObjectPool() = default;
    ~ObjectPool();
    ObjectPool(const ObjectPool&) = delete;
    ObjectPool& operator=(const ObjectPool&) = delete;

    // The template of the objects called `name`: a node (copied when an object is made; forgotten once it is
    // destroyed) or a loaded prototype.
    void SetPrefab(const std::string& name, Engine::NodeHandle prefab);
    void SetPrefab(const std::string& name, std::shared_ptr<const Engine::Node> prototype);
    // An idle object of that name, shown and moved under `newparent`; else a new copy of its template under
    // `newparent`; null when there is neither an idle object nor (with a parent) a template.
    Engine::Node* GetObj(std::string_view name, Engine::Node* newparent);
    // Hides `obj` and makes it idle, at once or after `delay` seconds (a delayed release of a node destroyed
    // meanwhile does nothing). Names are looked up as they are given: a pooled object comes and goes without
    // allocating once its idle list has room.
    void ReleaseObj(std::string_view name, Engine::Node* obj, float delay);
    size_t IdleCount(std::string_view name) const;
    // Makes idle copies of the template of `name`, hidden under `parent`, until `count` are idle: made while a
    // screen opens, so play hands out copies instead of making them.
    void Prewarm(std::string_view name, Engine::Node* parent, size_t count);

private:
    struct Prefab {
        Engine::NodeHandle node;
        std::shared_ptr<const Engine::Node> prototype;
    };
    std::map<std::string, Prefab, std::less<>> objsPrefab;
    std::map<std::string, std::vector<Engine::NodeHandle>, std::less<>> objsPool;

    // The idle list of that name, made at its first use.
    std::vector<Engine::NodeHandle>& Idle(std::string_view name);
    // Releases waiting for their delay, by slot; a delayed call names its slot, so it carries no handle of its own.
    struct PendingRelease {
        std::vector<Engine::NodeHandle>* idle = nullptr;
        Engine::NodeHandle handle;
    };
    std::vector<PendingRelease> pending_;
    std::vector<size_t> freeSlots_;
};

} // namespace Zembrin
