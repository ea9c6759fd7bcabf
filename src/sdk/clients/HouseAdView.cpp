/*
 * Builds an ad's screen as a tree of UI objects and turns presses on it into two callbacks. Build
 * creates the root, lets the format pick one of three layouts, and activates the result last. The
 * layouts are put together from small helpers that place a node, give it a picture or label and,
 * through AddButton, tie it to a callback member. That member is read at the moment of the press,
 * so the owner can assign the callbacks after Build returns. The countdown setters only relabel
 * and toggle objects the full-screen layout stored, and do nothing in formats that lack them.
 */
#include "sdk/clients/HouseAdView.h"

#include <string_view>

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "sdk/clients/HouseAds.h"

namespace Korvex::Clients {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Vec2;

constexpr Color INK{0.25f, 0.19f, 0.18f, 1};  // the art's outline colour
constexpr Color BACKDROP{0.16f, 0.12f, 0.24f, 1};
constexpr Vec2 CENTER{0.5f, 0.5f};

// Canvas units of the 1440-wide reference layout.
constexpr Vec2 CARD_SIZE{1200, 1500};
// Measured from the screen corner to the button's centre: a 150-unit button reaches 75 back
// towards the edge, leaving 35 units of margin.
constexpr float CORNER_INSET = 110;
constexpr Vec2 CORNER_BUTTON{150, 150};
// 1440 * 0.15 gives a strip 216 units high; the native panel below comes out at 1200 x 1000.
constexpr float BANNER_HEIGHT = 1440 * HouseAdView::BANNER_HEIGHT_RATIO;
constexpr Vec2 NATIVE_SIZE{1440 * HouseAdView::NATIVE_WIDTH_RATIO, 1440 * HouseAdView::NATIVE_HEIGHT_RATIO};

// Pins the child to a single point of its parent, so size is its real size and position is the
// offset of its centre from that point, unless the caller changes the pivot.
GameObject* Node(GameObject* parent, std::string name, Vec2 anchor, Vec2 position, Vec2 size) {
    auto* o = GameObject::Create(std::move(name), &parent->transform());
    auto* rt = o->AddComponent<engine::RectTransform>();
    rt->SetAnchor(anchor);
    rt->SetAnchoredPosition(position);
    rt->SetSizeDelta(size);
    return o;
}

// With the anchors on opposite corners and no size delta, the child takes the parent's size on any
// screen shape.
GameObject* Stretch(GameObject* parent, std::string name) {
    auto* o = GameObject::Create(std::move(name), &parent->transform());
    auto* rt = o->AddComponent<engine::RectTransform>();
    rt->SetAnchors({0, 0}, {1, 1});
    rt->SetSizeDelta({0, 0});
    return o;
}

// An empty sprite name leaves the image without one, so it draws as a plain fill of the colour;
// the backdrop relies on this.
engine::Image* Picture(GameObject* o, std::string_view sprite, Color color = Color::White()) {
    auto* image = o->AddComponent<engine::Image>();
    if (!sprite.empty()) image->SetSprite(sprite);
    image->SetColor(color);
    return image;
}

engine::Text* Label(GameObject* parent, std::string name, std::string text, float fontSize, Vec2 anchor,
                    Vec2 position, Vec2 size, Color color = INK) {
    auto* label = Node(parent, std::move(name), anchor, position, size)->AddComponent<engine::Text>();
    label->SetText(std::move(text));
    label->FontSize = fontSize;
    label->SetColor(color);
    // Captions lie over buttons; as a raycast target the text would take the tap meant for the
    // button below.
    label->RaycastTarget = false;
    return label;
}

// The small "Ad" mark every ad carries.
void Badge(GameObject* parent, Vec2 anchor, Vec2 position, float scale) {
    // Box and caption scale together: at 0.6 the badge is 66 x 38.4 with a font size of 26.4.
    auto* badge = Node(parent, "adBadge", anchor, position, Vec2{110, 64} * scale);
    Picture(badge, "ads/pill", {1, 0.84f, 0.3f, 1})->RaycastTarget = false;
    Label(badge, "Caption", "Ad", 44 * scale, CENTER, {0, 0}, Vec2{110, 64} * scale);
}

GameObject* MakeCanvas(std::string name) {
    auto* root = GameObject::Create(std::move(name), nullptr, false);
    auto* canvas = root->AddComponent<engine::Canvas>();
    // Zero scales the layout by width alone, so the 1440-unit measures hold across the screen and
    // only the visible height varies.
    canvas->MatchWidthOrHeight = 0;
    canvas->SetLayer(HouseAdView::CANVAS_LAYER);
    canvas->SetOrder(HouseAdView::CANVAS_ORDER);
    GameObject::DontDestroyOnLoad(root);
    return root;
}

}  // namespace

// Takes a pointer to the callback member rather than the function, because the member is usually
// still empty while the layout is built. Picture must come first on the same object, or the button
// finds no image to use as its target graphic.
engine::Button* HouseAdView::AddButton(GameObject* object, std::function<void()> HouseAdView::*handler) {
    auto* button = object->AddComponent<engine::Button>();
    if (auto* image = object->GetComponent<engine::Image>()) button->SetTargetGraphic(image);
    _subscriptions.push_back(button->OnClick.Subscribe([this, handler] {
        // The handler may destroy the view: call a copy.
        if (auto fn = this->*handler) fn();
    }));
    return button;
}

HouseAdView* HouseAdView::Build(AdFormat format, const HouseCreative& creative) {
    auto* root = MakeCanvas(std::string("HouseAd_") + AdFormatName(format));
    auto* view = root->AddComponent<HouseAdView>();
    // Set before the layout is built, since BuildFullScreen and SetCloseCountdown both read it.
    view->_format = format;
    switch (format) {
        case AdFormat::Banner:
            view->BuildBanner(creative);
            break;
        case AdFormat::NativeBanner:
            view->BuildNative(creative);
            break;
        case AdFormat::Interstitial:
        case AdFormat::AppOpen:
        case AdFormat::Rewarded:
            view->BuildFullScreen(creative);
            break;
    }
    root->SetActive(true);
    return view;
}

void HouseAdView::BuildFullScreen(const HouseCreative& creative) {
    auto* root = &gameObject();
    // Opaque and tappable everywhere, so nothing of the game shows through or takes a tap.
    Picture(Stretch(root, "backdrop"), "", BACKDROP);
    Picture(Stretch(root, "glow"), "ads/glow")->RaycastTarget = false;

    bool appOpen = _format == AdFormat::AppOpen;
    // App-open ads make room for the logo: the card moves down and shrinks to 1200 units high, so
    // its top edge sits 370 above the centre instead of 710.
    auto* card = Node(root, CREATIVE_BUTTON, CENTER, {0, appOpen ? -230.0f : -40.0f}, CARD_SIZE);
    Picture(card, creative.Card);
    AddButton(card, &HouseAdView::OnCreativeTapped);
    if (appOpen) card->transform().SetLocalScale({0.8f, 0.8f, 1});
    Label(card, "title", creative.Title, 96, CENTER, {0, -250}, {1080, 130});
    Label(card, "text", creative.Text, 54, CENTER, {0, -395}, {1060, 150});
    auto* action = Node(card, "btnAdAction", CENTER, {0, -590}, {620, 150});
    Picture(action, "ui/button_green");
    AddButton(action, &HouseAdView::OnCreativeTapped);
    Label(action, "Caption", creative.Action, 64, CENTER, {0, 4}, {600, 150});
    Badge(card, CENTER, {-500, 680}, 1);
    if (appOpen)
        Picture(Node(root, "logo", {0.5f, 1}, {0, -330}, {960, 420}), "boot/logo")->RaycastTarget = false;

    _close = Node(root, CLOSE_BUTTON, {1, 1}, {-CORNER_INSET, -CORNER_INSET}, CORNER_BUTTON);
    Picture(_close, "ui/close");
    AddButton(_close, &HouseAdView::OnCloseTapped);
    // Shares the close button's corner and size; SetCloseCountdown shows at most one of the two.
    _timer = Node(root, "adTimer", {1, 1}, {-CORNER_INSET, -CORNER_INSET}, CORNER_BUTTON);
    Picture(_timer, "ads/timer")->RaycastTarget = false;
    _timerText = Label(_timer, "Caption", "", 72, CENTER, {0, 2}, CORNER_BUTTON, Color::White());
    // Needs the close button, timer and timer text to exist already. The ad starts out closable
    // until a countdown is set.
    SetCloseCountdown(0);

    if (_format == AdFormat::Rewarded) {
        auto* status = Node(root, "adReward", {0.5f, 1}, {0, -CORNER_INSET}, {760, 120});
        Picture(status, "ads/pill", {0, 0, 0, 0.45f})->RaycastTarget = false;
        _rewardText = Label(status, "Caption", "", 60, CENTER, {0, 2}, {760, 120}, Color::White());
        _skip = Node(root, SKIP_BUTTON, {0, 1}, {CORNER_INSET + 60, -CORNER_INSET}, {240, 110});
        Picture(_skip, "ads/pill", {0, 0, 0, 0.45f});
        // Skip raises the same callback as the close button, so the owner has to know for itself
        // whether the reward was already earned.
        AddButton(_skip, &HouseAdView::OnCloseTapped);
        Label(_skip, "Caption", "Skip", 56, CENTER, {0, 2}, {240, 110}, Color::White());
    }
}

void HouseAdView::BuildBanner(const HouseCreative& creative) {
    auto* strip = GameObject::Create(CREATIVE_BUTTON, &gameObject().transform());
    auto* rt = strip->AddComponent<engine::RectTransform>();
    // Anchored along the whole bottom edge with its pivot there too, so the strip spans the width
    // and grows upwards from the edge.
    rt->SetAnchors({0, 0}, {1, 0});
    rt->SetPivot({0.5f, 0});
    rt->SetSizeDelta({0, BANNER_HEIGHT});
    Picture(strip, creative.Strip);
    AddButton(strip, &HouseAdView::OnCreativeTapped);
    // Centred at 600 and 740 wide, the title runs from 230 to 970, clear of the action button that
    // starts at 1090 on the 1440-unit width.
    auto* title = Label(strip, "title", creative.Title, 62, {0, 0.5f}, {600, 42}, {740, 80});
    title->Horizontal = engine::Text::HAlign::Left;
    auto* text = Label(strip, "text", creative.Text, 32, {0, 0.5f}, {600, -38}, {740, 84});
    text->Horizontal = engine::Text::HAlign::Left;
    auto* action = Node(strip, "btnAdAction", {1, 0.5f}, {-190, 0}, {320, 124});
    Picture(action, "ui/button_green");
    AddButton(action, &HouseAdView::OnCreativeTapped);
    Label(action, "Caption", creative.Action, 52, CENTER, {0, 3}, {300, 124});
    Badge(strip, {0, 1}, {52, -30}, 0.6f);
}

void HouseAdView::BuildNative(const HouseCreative& creative) {
    auto* panel = Node(&gameObject(), CREATIVE_BUTTON, {0.5f, 0}, {0, 0}, NATIVE_SIZE);
    // Moves the pivot from the centre to the bottom edge; otherwise half of the panel would hang
    // below the screen.
    panel->GetComponent<engine::RectTransform>()->SetPivot({0.5f, 0});
    Picture(panel, "ads/panel");
    AddButton(panel, &HouseAdView::OnCreativeTapped);
    // The card's picture without its text panel: a window onto its upper part (card pixels
    // 40..1160 x 40..900) at three quarters of its size.
    auto* window = Node(panel, "art", CENTER, {0, 130}, {840, 645});
    window->AddComponent<engine::RectMask>();
    // The scaled card is 1125 high and, shifted down 210, has its top 352.5 above the window's
    // centre. The window reaches 322.5, so 30 units are cut off, which is 40 card pixels.
    Picture(Node(window, "card", CENTER, {0, -210}, CARD_SIZE * 0.75f), creative.Card)->RaycastTarget = false;
    Label(panel, "title", creative.Title, 64, CENTER, {-170, -285}, {720, 90});
    Label(panel, "text", creative.Text, 34, CENTER, {-170, -385}, {720, 90});
    auto* action = Node(panel, "btnAdAction", CENTER, {390, -335}, {330, 130});
    Picture(action, "ui/button_green");
    AddButton(action, &HouseAdView::OnCreativeTapped);
    Label(action, "Caption", creative.Action, 54, CENTER, {0, 4}, {310, 130});
    Badge(panel, CENTER, {-520, 440}, 0.8f);
}

void HouseAdView::SetCloseCountdown(int secondsLeft) {
    // Only full-screen layouts create these objects; the close button stands for all three, as
    // they are made together.
    if (!_close) return;
    _close->SetActive(secondsLeft <= 0);
    // A rewarded ad says its seconds in its status line.
    _timer->SetActive(secondsLeft > 0 && _format != AdFormat::Rewarded);
    _timerText->SetText(std::to_string(secondsLeft));
}

void HouseAdView::SetRewardCountdown(int secondsLeft) {
    if (!_rewardText) return;
    _rewardText->SetText(secondsLeft > 0 ? "Reward in " + std::to_string(secondsLeft) + " s"
                                         : "Reward earned!");
    // Skip goes away once the reward is earned. The close button is not touched here, so the
    // caller must show it through SetCloseCountdown.
    _skip->SetActive(secondsLeft > 0);
}

}  // namespace Korvex::Clients
