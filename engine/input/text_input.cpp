#include "engine/input/text_input.h"

namespace engine {

void TextInput::SetFocus(ObjectId owner) {
    const bool had = !focus_.IsNull();
    focus_ = owner;
    pending_.clear();  // nothing typed before the focus moved belongs to the new owner
    if (keyboard && had != !owner.IsNull()) keyboard(!owner.IsNull());
}

}  // namespace engine
