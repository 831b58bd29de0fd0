// A row of the more-games list: binding a game to it, its icon, its button.
#include "lobby/MoreGameItem.h"

#include <cstdio>
#include <filesystem>
#include <memory>

#include "app/ConstData.h"
#include "app/Singleton.h"
#include "config/ConfigMgr.h"
#include "engine/core/AssetDecoders.h"
#include "engine/core/FileAssetStore.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SpriteCache.h"
#include "engine/core/TextLayout.h"
#include "services/Localization.h"
#include "ui/BasePanel.h"
#include "ui/widgets/EnPreferredLayout.h"

namespace Zembrin {
namespace {

// Binds one recycled list row to a game and reports presses on its button. The constructor wires
// the button and notes the template's font sizes; each SetData then copies the game, fits its
// three texts, switches the button between award and play, and chooses one of two icon nodes.
// FitText works on any text node and keeps no state of its own. Icons come from a picture decoded
// out of a downloaded one or from the built-in atlas. Child nodes are looked up by path at each
// use, and SetData leaves out a text or picture whose node is missing.
constexpr const char* BUILT_IN_ATLAS = "MoreGame/";
constexpr const char* DOWNLOADED_PREFIX = "MoreGameDownloads/";
constexpr const char* ELLIPSIS = "...";

// A picture name of the MoreGame atlas: "MoreGame/" and letters, digits and underscores only.
bool IsBuiltInName(const std::string& name) {
    const std::string prefix = BUILT_IN_ATLAS;
    // The size test also refuses the bare prefix, so at least one character must follow it.
    // "MoreGame/icon_2" passes, while "MoreGame/../x" fails at its first dot.
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) {
        return false;
    }
    for (size_t i = prefix.size(); i < name.size(); ++i) {
        const char c = name[i];
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
        if (!plain) {
            return false;
        }
    }
    return true;
}

bool Fits(const Engine::Node& node, const Engine::TextComponent& text) {
    const Engine::Vec2 size = node.Size();
    const Engine::Vec2 need = EnPreferredLayout::MeasureText(text, text.wrap ? size.x : 0.0f);
    // A wrapped text takes as many lines as it needs: only their height counts.
    return (text.wrap || need.x <= size.x) && need.y <= size.y;
}

} // namespace

MoreGameItem::MoreGameItem(BasePanel& panel, Engine::Node& root, PlayAction onPlay)
    : panel_(panel), root_(root.Handle()), onPlay_(std::move(onPlay)) {
    // The click handler holds this object's address, so the row object must not move or go away
    // while the button can still be pressed.
    panel_.AddButtonClick(panel_.FindChild(&root, "bg/button"), [this] { OnClick(); });
    if (Engine::Node* play = panel_.FindChild(&root, "bg/button/play")) {
        Singleton<Localization>::Instance().SetLabel(*play, ConstData::MORE_GAME_PLAY_BTN);
    }
    // The sizes are read before the first SetData because FitText overwrites fontSize in the same
    // components. Read later, they would be the shrunk sizes of an earlier game. A missing node or
    // text gives 0.
    const auto sizeOf = [this, &root](const char* path) {
        const Engine::Node* node = panel_.FindChild(&root, path);
        return node && node->Text() ? node->Text()->fontSize : 0;
    };
    nameSize_ = sizeOf("bg/name");
    contentSize_ = sizeOf("bg/content");
    awardSize_ = sizeOf("bg/button/txt_gold");
}

std::string MoreGameItem::BuiltInIcon(const MoreGameDefine& game) {
    // The name is checked before it becomes part of a file path. A file with either extension is
    // enough, and the name returned carries no extension.
    if (IsBuiltInName(game.localIcon)) {
        const Engine::Runtime* runtime = Engine::Runtime::TryGet();
        const std::filesystem::path base =
            runtime ? runtime->AssetDir() : std::filesystem::path(ZEMBRIN_DEFAULT_ASSET_DIR);
        // With an error code, a failed file query counts as "no such file" instead of throwing,
        // and the default picture is used.
        std::error_code ec;
        for (const char* ext : {".svg", ".png"}) {
            if (std::filesystem::is_regular_file(base / "Atlases" / (game.localIcon + ext), ec)) {
                return game.localIcon;
            }
        }
    }
    return DEFAULT_ICON;
}

std::string MoreGameItem::DownloadedIcon(const std::string& url) {
    Engine::Runtime* runtime = Engine::Runtime::TryGet();
    const IconSprite* icon = Singleton<ConfigMgr>::Instance().GetSpriteByUrl(url);
    if (!runtime || !icon) {
        return "";
    }
    char hash[24];
    // The address is turned into sixteen hex digits, which gives a name of fixed length whatever
    // the address contains. With the terminator that takes 17 of the 24 bytes.
    std::snprintf(hash, sizeof hash, "%016zx", std::hash<std::string>{}(url));
    const std::string name = std::string(DOWNLOADED_PREFIX) + hash;
    // Rows are bound again as they scroll, so a picture that was already decoded is found here and
    // not decoded twice. A failed decode stores nothing and is therefore tried again at the next
    // binding.
    if (runtime->DecodedSprites().Find(name)) {
        return name;
    }
    const auto decoders = runtime->Assets().Decoders();
    if (!decoders || !decoders->decodeImage) {
        return "";
    }
    std::optional<Engine::RgbaImage> image = decoders->decodeImage(icon->bytes);
    if (!image || image->Empty()) {
        Engine::Log::Warning("MoreGamePanel: a downloaded icon does not decode for drawing; the built-in one shows");
        return "";
    }
    auto sprite = std::make_shared<Engine::DecodedSprite>();
    sprite->name = name;
    sprite->nativeSize = {static_cast<float>(icon->width), static_cast<float>(icon->height)};
    sprite->image = std::move(*image);
    runtime->DecodedSprites().Put(std::move(sprite));
    return name;
}

// Tries one font size after another, then cuts the text. From 24 down to a minimum of 18 that is
// at most seven sizes, the last of them tested after the loop. A start size at or below the
// minimum is not shrunk.
void MoreGameItem::FitText(Engine::Node& node, const std::string& text, int32_t size, int32_t minSize) {
    node.SetText(text);
    Engine::TextComponent* component = node.Text();
    if (!component) {
        return;
    }
    // The node may still have the reduced size of the previous game, so each fit starts again from
    // the given size.
    component->fontSize = size;
    while (component->fontSize > minSize && !Fits(node, *component)) {
        --component->fontSize;
    }
    if (!Fits(node, *component)) {
        // Still too long at the smallest size: whole characters go from the end until it fits with "...".
        std::vector<size_t> starts;
        // DecodeUtf8 moves the position past one character, so the list holds the byte offset of
        // each character and a cut cannot split one. "aéb" gives 0, 1 and 3.
        for (size_t at = 0; at < text.size();) {
            starts.push_back(at);
            Engine::TextLayout::DecodeUtf8(text, at);
        }
        // The first try drops one character: "aéb" becomes "aé...", then "a...", then "...". If
        // even that does not fit, "..." stays. An empty text has no offsets and is left alone.
        for (size_t keep = starts.size(); keep > 0; --keep) {
            node.SetText(text.substr(0, starts[keep - 1]) + ELLIPSIS);
            if (Fits(node, *component)) {
                break;
            }
        }
    }
    // The font size was written straight into the component, so its revision is raised here to
    // mark the change.
    ++component->revision;
}

void MoreGameItem::SetData(const MoreGameDefine& game, bool paid) {
    Engine::Node* root = root_.Get();
    if (!root) {
        return;
    }
    // The row keeps a copy because the panel replaces its list of games on a refresh, while a
    // press may come at any later time.
    game_ = game;
    _isGetAward = paid;
    if (Engine::Node* name = panel_.FindChild(root, "bg/name")) {
        FitText(*name, game.name, nameSize_, MIN_NAME_SIZE);
    }
    if (Engine::Node* content = panel_.FindChild(root, "bg/content")) {
        FitText(*content, game.content, contentSize_, MIN_CONTENT_SIZE);
    }
    if (Engine::Node* gold = panel_.FindChild(root, "bg/button/txt_gold")) {
        FitText(*gold, std::to_string(game.award), awardSize_, MIN_AWARD_SIZE);
        gold->SetActive(!paid);
    }
    panel_.SetActive(panel_.FindChild(root, "bg/button/gold"), !paid);
    panel_.SetActive(panel_.FindChild(root, "bg/button/play"), paid);

    // The downloaded icon when the configuration came from the server and it is there; the built-in picture
    // meanwhile, and when there is none.
    ConfigMgr& config = Singleton<ConfigMgr>::Instance();
    const std::string downloaded = config.IsRemote() ? DownloadedIcon(game.remoteIcon) : "";
    Engine::Node* icon = panel_.FindChild(root, "bg/icon");
    Engine::Node* builtIn = panel_.FindChild(root, "bg/icon2");
    if (icon && icon->Image() && !downloaded.empty()) {
        icon->Image()->sprite = downloaded;
        icon->Image()->preserveAspect = true;
    }
    if (builtIn && builtIn->Image()) {
        builtIn->Image()->sprite = BuiltInIcon(game);
    }
    // Both nodes are switched by the same test, so whichever icon the row's previous game had left
    // on is corrected.
    panel_.SetActive(icon, !downloaded.empty());
    panel_.SetActive(builtIn, downloaded.empty());
}

void MoreGameItem::OnClick() {
    if (onPlay_) {
        // The award counts as open according to the last SetData; a payment made since then shows
        // here only after the row is bound again.
        onPlay_(game_, panel_.FindChild(root_.Get(), "bg/button/gold"), !_isGetAward);
    }
}

} // namespace Zembrin
