// Confetti and sparks out of a bingo's display.
#include "classic/BingoBurst.h"

#include <array>
#include <cmath>

#include "engine/core/Node.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scheduler.h"
#include "engine/core/Tween.h"

namespace Zembrin {
namespace {

// The five column colours of the balls and the gold of the frames.
constexpr std::array<uint32_t, 6> COLOURS = {0x2F7DE1FF, 0xE23B4EFF, 0xE4E4EEFF, 0x2DB36BFF, 0xF5B82EFF, 0xFFE08AFF};
constexpr float PI = 3.14159265f;

} // namespace

// Each piece gets its own node and its own sequence under the owner, with all its random values
// drawn once at launch. After that its position depends only on the elapsed time, so uneven frames
// do not change the arc.
void BingoBurst::Throw(Engine::Node& holder, const void* owner, int count, float speed) {
    Engine::Runtime& runtime = Engine::Runtime::Get();
    Engine::RandomGenerator& random = runtime.CosmeticRandom();
    Engine::Scheduler& scheduler = runtime.GetScheduler();
    for (int i = 0; i < count; ++i) {
        Engine::Node* piece = holder.CreateChild("fx_piece");
        // Pieces 0, 3, 6 and so on are sparks, so the usual 30 pieces give 10 sparks and 20 strips
        // of confetti.
        const bool spark = i % 3 == 0;
        Engine::ImageComponent& image = piece->AddImage();
        image.sprite = spark ? "ClassicGame/spark" : "ClassicGame/confetti";
        image.raycastTarget = false;
        piece->color = Engine::Color::FromRgba(COLOURS[static_cast<size_t>(random.Range(0, 6))]);
        const float size = random.Range(0.8f, 1.3f);
        piece->SetSize(spark ? Engine::Vec2{24.0f * size, 24.0f * size} : Engine::Vec2{18.0f * size, 10.0f * size});
        // Mostly upwards and outwards, so the pieces arc over the card and fall away.
        const float angle = random.Range(-20.0f, 200.0f) * PI / 180.0f;
        const float v = random.Range(MIN_SPEED, MAX_SPEED) * speed;
        const Engine::Vec2 velocity{std::cos(angle) * v, std::sin(angle) * v};
        const float spin = random.Range(-540.0f, 540.0f);
        const float life = SECONDS * random.Range(0.75f, 1.0f);
        // The flight keeps a handle instead of the pointer, since the holder can be destroyed with
        // its pieces in mid-air.
        const Engine::NodeHandle handle = piece->Handle();
        piece->anchoredPosition = {};
        Engine::SequenceHandle flight = scheduler.CreateSequence(owner);
        flight.Append(Engine::Tween::Custom(
            life,
            [handle, velocity, spin, life](float t) {
                Engine::Node* node = handle.Get();
                if (!node) {
                    return;
                }
                // Turns the tween's 0 to 1 progress back into seconds. With an upward speed of
                // 400, a piece is 400 - 350 = 50 pixels above its start after one second.
                const float s = t * life;
                node->anchoredPosition = {velocity.x * s, velocity.y * s - 0.5f * GRAVITY * s * s};
                node->rotation = spin * s;
                // Opaque for the first 60% of the flight, then a straight fade: at t = 0.8 the
                // alpha is 0.5.
                node->alpha = t < 0.6f ? 1.0f : 1.0f - (t - 0.6f) / 0.4f;
            },
            Engine::Ease::Linear));
        flight.AppendCallback([handle] {
            if (Engine::Node* node = handle.Get()) {
                node->Destroy();
            }
        });
    }
}

} // namespace Zembrin
