// Answers for a LocalHttpServer given in turn: the first request gets the first answer, and so on; the last
// answer repeats for every request after it.
#pragma once

#include <memory>
#include <mutex>
#include <vector>

#include "support/LocalHttpServer.h"

namespace Zembrin::Testing {

inline LocalHttpServer::Handler AnswersInTurn(std::vector<LocalHttpServer::Reply> replies) {
    struct Script {
        std::mutex mutex;
        std::vector<LocalHttpServer::Reply> replies;
        size_t next = 0;
    };
    auto script = std::make_shared<Script>();
    script->replies = std::move(replies);
    return [script](const LocalHttpServer::Request&) {
        std::lock_guard lock(script->mutex);
        if (script->replies.empty()) {
            return LocalHttpServer::Reply{404, "no such object"};
        }
        const size_t at = script->next < script->replies.size() ? script->next : script->replies.size() - 1;
        ++script->next;
        return script->replies[at];
    };
}

} // namespace Zembrin::Testing
