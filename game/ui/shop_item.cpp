/*
 * Fills in one cell of the shop list from the state its caller passes in. Awake looks the children
 * up once and keeps them as handles, so it has to run before Refresh or SetSelected; a child that
 * is missing is skipped.
 */
#include "game/ui/shop_item.h"

#include "engine/ui/image.h"
#include "game/base/res_manager.h"
#include "game/ui/ui_helpers.h"

using namespace UiHelpers;

namespace {

void SetShopSprite(engine::SceneObject* o, const std::string& name, bool nativeSize) {
    auto* img = o ? o->GetComponent<engine::ui::Image>() : nullptr;
    if (!img) return;
    if (ResManager* res = ResManager::Instance())
        img->SetSprite(res->LoadSprite("GUI/shop", name));
    else
        img->SetSprite("GUI/shop", name);
    // The native size belongs to the sprite, so it is applied after the sprite is set.
    if (nativeSize) img->SetNativeSize();
}

}  // namespace

void ShopItem::Awake() {
    BaseBehaviour::Awake();
    const engine::SceneObject* root = &sceneObject();
    ImageSelect = Child(root, "ImageSelect");
    ImageIcon = Child(root, "ImageIcon");
    ImageMask = Child(root, "ImageMask");
    // Looked up inside ImageMask, so the mask must be found first.
    ImageLock = Child(ImageMask.Get(), "ImageLock");
    ImageBg = Child(root, "ImageBg");
}

void ShopItem::Refresh(const std::string& picture, bool unlocked, bool obtained) {
    SetShopSprite(ImageIcon.Get(), picture, false);
    Show(ImageMask.Get(), !obtained);
    SetShopSprite(ImageLock.Get(), unlocked ? "shop_ad" : "shop_lock", true);
    Show(ImageLock.Get(), !obtained);
}

void ShopItem::SetSelected(bool on) {
    Show(ImageSelect.Get(), on);
}
