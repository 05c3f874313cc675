/*
 * Sets the loader's caption callback, replacing the previous one; it holds the label by handle, so
 * captions that come after the label's end are dropped.
 */
#include "game/ui/loading_caption.h"

namespace LoadingCaption {

void Bind(LoadManager& loader, engine::ui::Text& label) {
    engine::Handle<engine::ui::Text> text(&label);
    loader.loadText = [text](const std::string& caption) {
        if (engine::ui::Text* t = text.Get()) t->SetText(caption);
    };
}

}  // namespace LoadingCaption
