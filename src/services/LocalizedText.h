// A localized text label: a text element that shows the text of a key (with its format arguments) in the
// current language, and the font it had before the localization touched it.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Node.h"
#include "services/TextFormat.h"

namespace Zembrin {

struct LocalizedText {
    Engine::NodeHandle node;           // the text element; the label is dropped once it is destroyed
    std::string key;                   // empty: the element keeps whatever text it has
    std::vector<TextFormat::Arg> args; // none: the plain text of the key
    std::string ownFont;               // the element's font when the label was made, for languages of Latin script
};

} // namespace Zembrin
