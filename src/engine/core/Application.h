// What a host drives: the application object's five notifications, in this order of life.
#pragma once

namespace Zembrin::Engine {

class Application {
public:
    virtual ~Application() = default;
    // The application object has been created: apply device settings and bring up the managers.
    virtual void OnCreate() = 0;
    // Once, after creation and before the first frame.
    virtual void OnStart() = 0;
    // Once per frame while running.
    virtual void OnUpdate() = 0;
    // True when going to the background, false when coming back.
    virtual void OnPause(bool paused) = 0;
    // At shutdown; no frame follows.
    virtual void OnDestroy() = 0;
};

} // namespace Zembrin::Engine
