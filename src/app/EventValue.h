// The values an event carries: a tagged union of the few kinds the game's events need, and the array of them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <variant>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Node.h"

namespace Zembrin {

// A typed reference to a game object (a panel, a purchase record): the pointer and the type it was made from.
// It does not own the object and does not keep it alive.
class ObjectRef {
public:
    ObjectRef() = default;

    template <class T>
    static ObjectRef Of(T* object) {
        ObjectRef ref;
        ref.object_ = const_cast<std::remove_cv_t<T>*>(object);
        ref.type_ = object ? &typeid(std::remove_cv_t<T>) : nullptr;
        return ref;
    }

    // The object as a T, or null when it is null or was made from another type (the exact type, not a base).
    template <class T>
    T* As() const {
        if (object_ == nullptr || *type_ != typeid(std::remove_cv_t<T>)) {
            return nullptr;
        }
        return static_cast<T*>(object_);
    }

    bool IsNull() const { return object_ == nullptr; }
    const std::type_info* Type() const { return type_; }
    bool operator==(const ObjectRef& other) const { return object_ == other.object_ && type_ == other.type_; }

private:
    void* object_ = nullptr;
    const std::type_info* type_ = nullptr;
};

using EventValueBase =
    std::variant<std::monostate, bool, int32_t, float, std::string, Engine::Vec3, Engine::NodeHandle, ObjectRef>;

// One value of an event's data. Holds nothing (monostate) when default-made.
class EventValue : public EventValueBase {
public:
    using EventValueBase::EventValueBase;
    EventValue() = default;
    EventValue(std::string_view text) : EventValueBase(std::string(text)) {}

    template <class T>
    bool Is() const {
        return std::holds_alternative<T>(*this);
    }
    // The value as a T, or null when it holds another kind.
    template <class T>
    const T* Get() const {
        return std::get_if<T>(this);
    }
    bool IsEmpty() const { return Is<std::monostate>(); }
};

using EventData = std::vector<EventValue>;

} // namespace Zembrin
