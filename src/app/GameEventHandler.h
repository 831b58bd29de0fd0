// An event handler: an operation on a receiver, equal to any other handler of the same operation and receiver,
// so a panel can unregister with a handler built anew from itself.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "app/EventValue.h"

namespace Zembrin {

class GameEventHandler {
public:
    using Function = std::function<void(const EventData& data)>;

    // A handler calling `Method` (a member taking `const EventData&`) on `receiver`:
    // GameEventHandler::Bind<&Panel::OnWealth>(this).
    template <auto Method, class R>
    static GameEventHandler Bind(R* receiver) {
        return GameEventHandler(static_cast<const void*>(receiver), &OperationTag<Method>::id, &Invoke<Method, R>,
                                nullptr);
    }

    // A handler from any callable, named by the receiver it belongs to and an operation name; two such handlers
    // are equal when both the key and the name are equal.
    GameEventHandler(const void* receiverKey, std::string operation, Function function)
        : receiver_(receiverKey), operation_(nullptr), thunk_(&InvokeFunction),
          callable_(std::make_shared<const Callable>(Callable{std::move(operation), std::move(function)})) {}

    void operator()(const EventData& data) const { thunk_(this, data); }

    const void* Receiver() const { return receiver_; }

    bool operator==(const GameEventHandler& other) const {
        if (receiver_ != other.receiver_ || operation_ != other.operation_) {
            return false;
        }
        if (operation_ != nullptr) {
            return true;
        }
        return callable_ && other.callable_ && callable_->operation == other.callable_->operation;
    }

private:
    using Thunk = void (*)(const GameEventHandler* self, const EventData& data);

    struct Callable {
        std::string operation;
        Function function;
    };

    // One distinct address per bound member function, which no linker folds together (unlike functions).
    template <auto Method>
    struct OperationTag {
        static constexpr char id = 0;
    };

    template <auto Method, class R>
    static void Invoke(const GameEventHandler* self, const EventData& data) {
        R* receiver = const_cast<R*>(static_cast<const R*>(self->receiver_));
        (receiver->*Method)(data);
    }

    static void InvokeFunction(const GameEventHandler* self, const EventData& data) {
        if (self->callable_->function) {
            self->callable_->function(data);
        }
    }

    GameEventHandler(const void* receiver, const void* operation, Thunk thunk, std::shared_ptr<const Callable> c)
        : receiver_(receiver), operation_(operation), thunk_(thunk), callable_(std::move(c)) {}

    const void* receiver_;
    const void* operation_; // the bound member's tag; null for a handler made from a callable
    Thunk thunk_;
    // Shared so that copying a handler (the bus copies the one it is about to call) never allocates.
    std::shared_ptr<const Callable> callable_;
};

} // namespace Zembrin
