/*
 * Answers JSON commands read line by line with one reply line each. Run passes every non-blank
 * line to HandleLine, which finds the handler in the engine's command registry and turns its
 * result, or the exception it threw, into the reply. RegisterBuiltinCommands has to run before
 * that, as AppLoop::Init arranges, and its advance and screenshot handlers reach the app loop
 * through the hooks. The quit handler and Run share one file-level flag.
 */
#include "app/AutomationDriver.h"

#include <cmath>

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/io/Preferences.h"

namespace Velloran {

using engine::automation::CommandError;
using engine::automation::Json;

namespace {

// Raised by the quit command and cleared when Run starts, so a later Run in the same process reads
// its input again.
bool g_quit = false;

// Walks the object and its descendants depth first. A leaf has no "children" member, while an
// object whose children all await destruction gets an empty array.
Json TreeOf(const engine::GameObject& o) {
    auto p = o.transform().Position();
    Json node = {{"name", o.Name()},
                 {"active", o.ActiveSelf()},
                 {"activeInHierarchy", o.ActiveInHierarchy()},
                 {"x", p.x},
                 {"y", p.y}};
    if (!o.Children().empty()) {
        Json children = Json::array();
        for (auto& c : o.Children())
            if (!c->IsDestroyPending()) children.push_back(TreeOf(*c));
        node["children"] = std::move(children);
    }
    return node;
}

// What the last tap reached: the object's name, or null.
Json HitName() {
    if (engine::Input::LastTarget() == engine::Input::Target::None || !engine::Input::LastObject())
        return nullptr;
    return engine::Input::LastObject()->Name();
}

// A tap position, in world units or pixels: anything beyond this is off every screen.
float Coordinate(const Json& c, const char* name) {
    constexpr double LIMIT = 1e6;
    return static_cast<float>(engine::automation::NumberArg(c, name, -LIMIT, LIMIT));
}

}  // namespace

std::string AutomationDriver::HandleLine(const std::string& line) {
    Json reply;
    try {
        Json command = Json::parse(line);
        if (!command.is_object()) throw CommandError("a command is a JSON object");
        auto cmd = command.find("cmd");
        if (cmd == command.end() || !cmd->is_string()) throw CommandError("missing string member \"cmd\"");
        const auto* handler = engine::automation::Find(cmd->get<std::string>());
        if (!handler) throw CommandError("unknown command \"" + cmd->get<std::string>() + "\"");
        Json members = (*handler)(command);
        reply = Json{{"ok", true}};
        // Handler members are laid over the reply, so one named "ok" would replace the true set
        // above. A result that is not an object is dropped.
        if (members.is_object())
            for (auto& [k, v] : members.items()) reply[k] = v;
    } catch (const Json::parse_error& e) {
        // parse_error derives from std::exception, so its handler must stay ahead of the general
        // one to keep this prefix.
        reply = Json{{"ok", false}, {"error", std::string("malformed JSON: ") + e.what()}};
    } catch (const std::exception& e) {
        reply = Json{{"ok", false}, {"error", e.what()}};
    }
    // Compact output escapes line breaks inside strings, which holds the reply to one line.
    // Invalid UTF-8 is replaced because the default handler would throw here, outside the try
    // block.
    return reply.dump(-1, ' ', false, Json::error_handler_t::replace);
}

int AutomationDriver::Run(std::istream& in, std::ostream& out) {
    engine::automation::SetRecording(true);
    g_quit = false;
    std::string line;
    // The flag is tested before getline, so after a quit the loop ends without blocking on another
    // line.
    while (!g_quit && std::getline(in, line)) {
        if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
        out << HandleLine(line) << '\n';
        // A client that waits for this reply before sending its next command would hang if the
        // text stayed in the buffer.
        out.flush();
    }
    // Failed commands show only in their replies; the exit code is 0 all the same.
    return 0;
}

void RegisterBuiltinCommands(AutomationHooks hooks) {
    namespace a = engine::automation;
    // Copied because the handler stays registered after the hooks parameter is gone.
    auto step = hooks.StepFrame;
    a::Register("advance", [step](const Json& c) {
        double seconds = a::NumberArg(c, "seconds", 0, 24 * 3600);
        // Rounds to whole frames: 0.5 s gives 30, 0.02 s (1.2 frames) gives 1, and 0.005 s (0.3)
        // gives none.
        long frames = std::lround(seconds * 60.0);
        for (long i = 0; i < frames && !engine::World::Get().QuitRequested(); ++i) step();
        return Json{{"time", engine::Time::TimeSinceStart()}, {"frame", engine::Time::FrameCount()}};
    });
    a::Register("tree", [](const Json&) {
        Json scenes = Json::array();
        for (engine::Scene* s : engine::World::Get().LoadedScenes()) {
            Json roots = Json::array();
            for (auto& r : s->Roots())
                if (!r->IsDestroyPending()) roots.push_back(TreeOf(*r));
            scenes.push_back({{"scene", s->Name()}, {"objects", std::move(roots)}});
        }
        return Json{{"scenes", std::move(scenes)}};
    });
    a::Register("tap_world", [](const Json& c) {
        engine::Input::TapWorld(Coordinate(c, "x"), Coordinate(c, "y"));
        return Json{{"hit", HitName()}};
    });
    a::Register("tap_screen", [](const Json& c) {
        engine::Input::TapScreen(Coordinate(c, "x"), Coordinate(c, "y"));
        return Json{{"hit", HitName()}};
    });
    a::Register("press", [](const Json& c) {
        std::string name = a::StringArg(c, "button");
        // A card's buttons share their names; "skin" picks the card showing that skin.
        if (c.contains("skin")) {
            std::string skin = a::StringArg(c, "skin");
            if (auto s = engine::Input::PressButton(skin, name); !s) throw CommandError(s.Error());
            return Json{{"button", name}, {"skin", skin}};
        }
        if (auto s = engine::Input::PressButton(name); !s) throw CommandError(s.Error());
        return Json{{"button", name}};
    });
    a::Register("prefs", [](const Json&) {
        // Dump returns text; parsing it nests the preferences in the reply as JSON instead of one
        // escaped string.
        return Json{{"prefs", Json::parse(engine::Preferences::Dump())}};
    });
    a::Register("events", [](const Json&) { return Json{{"events", a::TakeEvents()}}; });
    a::Register("screenshot", [shot = hooks.Screenshot](const Json& c) {
        std::string path = a::StringArg(c, "path");
        if (!shot) throw CommandError("screenshots need the offscreen or window backend");
        if (auto err = shot(path); !err.empty()) throw CommandError(err);
        return Json{{"path", path}};
    });
    a::Register("quit", [](const Json&) {
        // The flag ends Run once this reply is written; the world's own request is what frame
        // loops such as advance check.
        g_quit = true;
        engine::World::Get().RequestQuit();
        return Json::object();
    });
    a::Register("commands", [](const Json&) { return Json{{"commands", a::Names()}}; });
}

}  // namespace Velloran
