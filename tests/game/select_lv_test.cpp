// The testers' level-select window: a level jump with the weapons before it, gold, weapons
// and the A/B override, and the texts it must refuse without changing anything.
#include <limits>

#include "engine/ui/input_field.h"
#include "engine/ui/toggle.h"
#include "game/base/cfg.h"
#include "game/base/events.h"
#include "game/game_flow/ui_manager.h"
#include "game/ui/select_lv.h"
#include "tests/game/screen_fixture.h"

namespace {

// Adds to ScreenTest the steps for working the level-select window: open it, type into a field,
// and read the colour of the latest message, which tells success from refusal.
class SelectLvTest : public ScreenTest {
protected:
    // The event asks for the window and two frames let it appear. The result is null if it did not
    // open, so callers check it first.
    SelectLv* Open() {
        Events::Emit(Events::ShowWindow{Cfg::windows::select_lv});
        Frames(2);
        return scene.FindObjectOfType<SelectLv>();
    }
    static void Enter(const engine::Handle<engine::ui::InputField>& f, const std::string& s) {
        f->SetText(s);
    }
    // The colour of the newest floating message.
    engine::Color LastHintColour(SelectLv* w) {
        // Children are walked in order and the last match wins, so this relies on new messages
        // being added at the end. Inactive ones are skipped, and with no message showing the
        // result is a default colour.
        engine::ui::Text* last = nullptr;
        for (engine::Transform* c : w->transform().children())
            if (c->sceneObject().name() == "HintText" && c->sceneObject().activeSelf())
                last = c->sceneObject().GetComponent<engine::ui::Text>();
        return last ? last->color : engine::Color{};
    }
};

TEST_F(SelectLvTest, LevelTwelveGivesTheWeaponsOfTheLevelsBefore) {
    DataManager* data = DataManager::Instance();
    // Weapon 8 is given by hand first, so that the zeros checked below prove the jump removes
    // weapons as well as granting them.
    data->WriteWeaponUnlockState(8, 1);  // unlock level 20: taken back
    data->WriteWeaponObtainState(8, 1);
    SelectLv* w = Open();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->inputFieldLv);
    Enter(w->inputFieldLv, "12");
    ButtonOf(w->SureLvBtn.Get())->Click();
    Frames(2);
    // The typed number counts from 1 and the stored index from 0, so 12 becomes 11. Weapon 5,
    // unlocked at level 10, lies before that and is granted; weapon 8, at level 20, does not.
    EXPECT_EQ(UserModel::Instance()->LevelId(), 11);
    EXPECT_EQ(data->GetWeaponObtainState(5), 1) << "unlock level 10";
    EXPECT_EQ(data->GetWeaponUnlockState(5), 1);
    EXPECT_EQ(data->GetWeaponObtainState(8), 0);
    EXPECT_EQ(data->GetWeaponUnlockState(8), 0);
    EXPECT_EQ(data->GetWeaponObtainState(3), 1) << "the first weapon has no unlock level";
    EXPECT_TRUE(UIManager::Instance()->m_windows.empty());
    EXPECT_EQ(Game::Instance()->levelIndex(), 11) << "the game restarted at level 12";
}

TEST_F(SelectLvTest, GoldWeaponsAndTheAbOverride) {
    DataManager* data = DataManager::Instance();
    data->SetGold(100);
    SelectLv* w = Open();
    ASSERT_NE(w, nullptr);
    // A success message keeps the template's colour and a refusal has no green in it, so the
    // colour is read from the template instead of being written here as numbers.
    const engine::Color templateColour = w->HintText->GetComponent<engine::ui::Text>()->color;
    Enter(w->inputFieldGold, "500");
    ButtonOf(w->SureGoldBtn.Get())->Click();
    // The amount is added to what is held, 100 + 500, and does not replace it.
    EXPECT_EQ(data->Gold(), 600);
    EXPECT_EQ(w->inputFieldGold->text(), "");
    EXPECT_EQ(w->hints().back(), "Successfully added coins !");
    EXPECT_FLOAT_EQ(LastHintColour(w).r, templateColour.r);
    EXPECT_FLOAT_EQ(LastHintColour(w).g, templateColour.g);

    Enter(w->inputFieldGun, "1000");
    ButtonOf(w->SureGunBtn.Get())->Click();
    EXPECT_EQ(w->hints().back(), "Weapon id does not exist !");
    EXPECT_FLOAT_EQ(LastHintColour(w).g, 0) << "red";
    EXPECT_EQ(data->GetWeaponObtainState(1000), 0);
    Enter(w->inputFieldGun, "4");
    ButtonOf(w->SureGunBtn.Get())->Click();
    EXPECT_EQ(data->GetWeaponObtainState(4), 1);

    // With the field empty, the check box alone decides, and the button then gives the whole
    // weapon table.
    Enter(w->inputFieldGun, "");
    w->toggleGun->SetIsOn(true);
    ButtonOf(w->SureGunBtn.Get())->Click();
    for (const auto& row : data->GetAllWeaponInfo())
        EXPECT_EQ(data->GetWeaponObtainState(row.id), 1) << row.id;
    EXPECT_TRUE(w->toggleGun->isOn) << "the check box stays on";

    // The spaces around the value are cut off before it is stored.
    Enter(w->inputFieldAB, "  411111 ");
    ButtonOf(w->SureABBtn.Get())->Click();
    EXPECT_EQ(data->ABTestValue(), "411111");
    EXPECT_EQ(w->hints().back(), "Successfully added ABTest value !");
}

TEST_F(SelectLvTest, TextsThatAreNotUsableNumbersChangeNothing) {
    DataManager* data = DataManager::Instance();
    data->SetGold(100);
    UserModel::Instance()->SetLevelId(4);
    SelectLv* w = Open();
    ASSERT_NE(w, nullptr);
    struct Case {
        engine::Handle<engine::ui::InputField> field;
        engine::SceneObject* button;
        std::string text;
        std::string hint;
    };
    // The sum is done in 64 bits because adding 1 to the largest int would overflow. The result,
    // 2147483648, is the first whole number above the allowed levels.
    const std::string big = std::to_string(int64_t{std::numeric_limits<int>::max()} + 1);
    // The two oversized levels fail differently: 2147483648 is read as a number and is out of
    // range, while the 23-digit text is too long even for 64 bits and counts as no number. The
    // large gold amount fits an int by itself, but with the 100 already held it makes 2147483700,
    // which is over the maximum of 2147483647.
    const Case cases[] = {
        {w->inputFieldLv, w->SureLvBtn.Get(), "", "Please enter the level id !"},
        {w->inputFieldLv, w->SureLvBtn.Get(), "twelve", "Please enter a whole number !"},
        {w->inputFieldLv, w->SureLvBtn.Get(), "1.5", "Please enter a whole number !"},
        {w->inputFieldLv, w->SureLvBtn.Get(), "0", "Level must be from 1 to 2147483647 !"},
        {w->inputFieldLv, w->SureLvBtn.Get(), big, "Level must be from 1 to 2147483647 !"},
        {w->inputFieldLv, w->SureLvBtn.Get(), "99999999999999999999999",
         "Please enter a whole number !"},
        {w->inputFieldGold, w->SureGoldBtn.Get(), "", "Please enter coins !"},
        {w->inputFieldGold, w->SureGoldBtn.Get(), "5oo", "Please enter a whole number of coins !"},
        {w->inputFieldGold, w->SureGoldBtn.Get(), "-50", "Please enter a whole number of coins !"},
        {w->inputFieldGold, w->SureGoldBtn.Get(), "2147483600", "Too many coins !"},
        {w->inputFieldGun, w->SureGunBtn.Get(), "",
         "Please enter the weapon id or tick the checkbox !"},
        {w->inputFieldGun, w->SureGunBtn.Get(), "abc", "Weapon id does not exist !"},
        {w->inputFieldGun, w->SureGunBtn.Get(), "99", "Weapon id does not exist !"},
        {w->inputFieldAB, w->SureABBtn.Get(), "   ", "Please enter ABTest value!"},
    };
    // One window takes the whole list, so a refusal must also leave it open and usable for the
    // next case.
    for (const Case& c : cases) {
        Enter(c.field, c.text);
        ButtonOf(c.button)->Click();
        EXPECT_EQ(w->hints().back(), c.hint) << '"' << c.text << '"';
        EXPECT_FLOAT_EQ(LastHintColour(w).g, 0) << "red for \"" << c.text << '"';
    }
    EXPECT_EQ(data->Gold(), 100);
    EXPECT_EQ(UserModel::Instance()->LevelId(), 4);
    EXPECT_EQ(data->ABTestValue(), "");
    EXPECT_EQ(scene.FindObjectOfType<SelectLv>(), w) << "still open";
    // The messages fade with scene time, so two seconds of frames have to pass before they are
    // counted.
    Seconds(2.0f);
    int floating = 0;
    for (engine::Transform* c : w->transform().children())
        if (c->sceneObject().name() == "HintText" && c->sceneObject().activeSelf()) ++floating;
    EXPECT_EQ(floating, 0) << "each message fades and goes";
}

class TesterSwitchTest : public SelectLvTest {
protected:
    void SetUp() override {
        // The switch has to be on before the base SetUp, because the scene is registered and
        // loaded in there.
        Scenes::tester = true;
        SelectLvTest::SetUp();
    }
    void TearDown() override {
        // The switch is static, so leaving it on would change the privacy button for later tests
        // in the same process.
        Scenes::tester = false;
        SelectLvTest::TearDown();
    }
};

TEST_F(TesterSwitchTest, ThePrivacyButtonOpensTheWindow) {
    ASSERT_TRUE(Cfg::Instance()->isCanSelectLV);
    // A failed Find passes through Child as null, so the one check below covers both lookups.
    engine::SceneObject* privacy = scene.Find("Canvas/main_ui");
    privacy = Child(privacy, "PrivaceBtn");
    ASSERT_NE(privacy, nullptr);
    ButtonOf(privacy)->Click();
    Frames(2);
    EXPECT_NE(scene.FindObjectOfType<SelectLv>(), nullptr);
}

}  // namespace
