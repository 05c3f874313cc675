// The game in the browser page: the save folder on IndexedDB, the options from the page's
// query string, and the browser's own frame loop (no busy wait). web/pinfall-page.js is the
// page side of the functions below.
#include <emscripten.h>

#include <cstdlib>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/game_runner.h"
#include "app/page_query.h"
#include "app/web/page_bot.h"
#include "engine/core/scene.h"
#include "engine/platform/durable_sync.h"
#include "engine/platform/settings_service.h"
#include "engine/platform/settings_store.h"
#include "game/data/save_manager.h"
#include "game/data/user_model.h"
#include "game/game_flow/game.h"
#include "game/game_flow/scenes.h"

namespace {

constexpr const char* kSaveFolder = "/save";     // as in save_mirror.js
constexpr const char* kAssetFolder = "/assets";  // where the build's data file puts them

GameSession* session = nullptr;
std::unique_ptr<PageBot> bot;
bool interactiveNoted = false;

// clang-format off
EM_JS(void, PageError, (const char* message), {
    if (Module.pfShowError) Module.pfShowError(UTF8ToString(message));
    else console.error(UTF8ToString(message));
});

EM_JS(void, PageInteractive, (), {
    if (Module.pfInteractive) Module.pfInteractive();
});

// The page dispatches the bot's moves on the canvas as touch events, or holds them (false).
EM_JS(int, OfferBotTouches, (const char* json), {
    return Module.pfBotTouches && Module.pfBotTouches(UTF8ToString(json)) ? 1 : 0;
});

// app/web/save_mirror.js mounted the save folder and keeps it mirrored.
EM_JS(void, RequestMirror, (), {
    Module.pfSave.request();
});
// clang-format on

void Frame() {
    if (bot) {
        if (!bot->HasUntakenTouches()) bot->Step(*session->scene());
        if (bot->HasUntakenTouches()) {
            // Dispatched now, they are in SDL's queue for this frame, as the bot's own
            // touches are under node; held, the game waits for them.
            if (!OfferBotTouches(bot->Touches().c_str())) return;
            bot->ClearTouches();
        }
    }
    if (!session->Frame()) {
        emscripten_cancel_main_loop();
        std::ostringstream line;
        session->Finish(line);
        return;
    }
    if (!interactiveNoted) {
        // The first frame that takes a touch: the game scene waits for the start tap.
        const Game* game = Game::Existing();
        if (session->scene()->activeSceneName() == Scenes::kGame && game &&
            game->GetState() == GameState::Ready) {
            interactiveNoted = true;
            PageInteractive();
        }
    }
}

}  // namespace

// Starts the game with the page's query string; the save folder has been read by now.
static int StartFromPage(const char* query) {
    const PageQuery page = PageQueryToArguments(query ? query : "");
    if (!page.error.empty()) {
        PageError(("pinfall: " + page.error).c_str());
        return kExitBadCommandLine;
    }
    std::vector<const char*> argv = {"pinfall"};
    for (const std::string& a : page.arguments)
        argv.push_back(a.c_str());
    ParsedCommandLine parsed = ParseCommandLine(static_cast<int>(argv.size()), argv.data());
    if (!parsed.error.empty()) {
        PageError(("pinfall: " + parsed.error).c_str());
        return kExitBadCommandLine;
    }
    parsed.options.dataDir = kSaveFolder;
    setenv("PINFALL_ASSETS", kAssetFolder, 1);
    engine::SetDurableSyncHook([](const std::filesystem::path&) { RequestMirror(); });
    session = new GameSession();  // lives as long as the page
    if (const int code = session->Start(parsed.options, /*pacedByCaller=*/true); code != kExitOk) {
        PageError("pinfall: the game's content is broken (the console names the file)");
        return code;
    }
    emscripten_set_main_loop(Frame, 0, false);
    return kExitOk;
}

// The game's outcome line so far, as JSON.
extern "C" EMSCRIPTEN_KEEPALIVE const char* pf_web_status() {
    static std::string line;
    nlohmann::json status = nlohmann::json::parse(session ? session->SummaryLine() : "{}");
    status["bot"] = bot ? bot->State() : "off";
    if (bot) {
        status["shots"] = bot->shots();
        status["kills"] = bot->kills();
    }
    line = status.dump();
    return line.c_str();
}

// Switches the bot on: from the next frame on it plays, its moves offered to the page's
// Module.pfBotTouches.
extern "C" EMSCRIPTEN_KEEPALIVE void pf_bot_start() {
    if (!bot) bot = std::make_unique<PageBot>();
}

// The level index the store holds and whether its last set is committed, as JSON. Committed
// is not yet in IndexedDB: the page adds the mirror that follows (pinfall-page.js).
extern "C" EMSCRIPTEN_KEEPALIVE const char* pf_web_save_state() {
    static std::string line;
    if (!session) return "{}";
    const engine::SettingsStore& store = engine::Settings();
    line =
        nlohmann::json{{"level_id", UserModel::Instance()->LevelId()},
                       {"level_committed", store.IsDurable() && store.IsSaved(SaveKeys::levelId0)}}
            .dump();
    return line.c_str();
}

// The page passes its query string as the one argument.
int main(int argc, char** argv) {
    // The frame loop goes on after main returns.
    return StartFromPage(argc > 1 ? argv[1] : "");
}
